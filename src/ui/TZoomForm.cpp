/*
 * Builds the enlarged-label dialog and shows one picture in it. ShowLabel sets the pixmap and
 * fixes the label to the picture's size. The fixed-size layout then fits the window to it, and
 * only after that is the window centred.
 */
#include "ui/TZoomForm.h"

#include "ui/Dialogs.h"
#include "ui/Named.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TZoomForm::TZoomForm(QWidget *parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ZoomForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panelImageZoom = Named<QFrame>(this, "PanelImageZoom");
    auto *panelLayout = new QVBoxLayout(panelImageZoom);
    panelLayout->setContentsMargins(10, 10, 10, 10);
    imageZoom = Named<QLabel>(panelImageZoom, "ImageZoom");
    panelLayout->addWidget(imageZoom);
    layout->addWidget(panelImageZoom);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the window shrinks to the picture
}

void TZoomForm::ShowLabel(const QImage &picture, const QString &caption)
{
    setWindowTitle(caption);
    imageZoom->setPixmap(QPixmap::fromImage(picture));
    // Fixing the label to the picture's size lets the layout's fixed-size constraint fit the
    // window to it plus the 10-pixel border. adjustSize must run before centring so that rect()
    // already has the new size.
    imageZoom->setFixedSize(picture.size());
    adjustSize();
    // With no primary screen the window keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (Dialogs::TestMode()) {
        show();
        return;
    }
    exec();
}
