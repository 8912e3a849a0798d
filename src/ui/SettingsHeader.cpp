/*
 * Builds the coloured title bar of a page and the caption strips of its panels from stock Qt
 * widgets, setting palettes and fonts directly. The header exposes its label and help button to
 * the page that owns it. SettingsCaptionedPanel returns a frame whose vertical layout holds only
 * the strip, so callers add their content through panel->layout().
 */
#include "ui/SettingsHeader.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SettingsHeader::SettingsHeader(const QString &text, const char *helpButtonName, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("PanelTitle"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x3a, 0x6e, 0xa5));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);

    title = new QLabel(text, this);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    title->setFont(font);

    buttonHelp = new QPushButton(QStringLiteral("Справка"), this);
    buttonHelp->setObjectName(QString::fromLatin1(helpButtonName));
    // Children take the header's palette; the application palette gives the button its normal
    // colours instead of white text on blue.
    buttonHelp->setPalette(QApplication::palette());

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    // Stretch 1 gives the title the spare width, keeping the button at the right end.
    layout->addWidget(title, 1);
    layout->addWidget(buttonHelp);
}

QFrame *SettingsCaptionedPanel(const char *name, const QString &caption, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);

    auto *strip = new QLabel(caption, panel);
    strip->setTextFormat(Qt::PlainText); // the caption's leading blanks are kept
    strip->setAutoFillBackground(true);
    QPalette colours = strip->palette();
    colours.setColor(QPalette::Window, QColor(0xdc, 0xe6, 0xf2));
    colours.setColor(QPalette::WindowText, QColor(0x1f, 0x3a, 0x5c));
    strip->setPalette(colours);
    QFont font = strip->font();
    font.setBold(true);
    strip->setFont(font);
    strip->setContentsMargins(4, 5, 4, 5);

    auto *layout = new QVBoxLayout(panel);
    // Margins of 1 let the strip span the frame almost edge to edge, and the 10 at the bottom
    // leaves space under the last content.
    layout->setContentsMargins(1, 1, 1, 10);
    layout->setSpacing(8);
    layout->addWidget(strip);
    return panel;
}
