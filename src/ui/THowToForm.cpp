/*
 * Presents a frameless slide show: a caption bar with a close button, a stack of slide labels, and
 * a bottom row with Back, Forward and one dot per slide. ShowPresentation sets the mode, fits the
 * images to the mode's slide count, resets to the first slide and shows the window. The Back,
 * Forward and dot handlers move m_index within 0..m_lastIndex and keep the two buttons' enabled
 * states in step. Every slide change goes through ShowSlide. The form's event filter colours the
 * close button on hover and drags the window by its caption, since the window has no system title
 * bar.
 */
#include "ui/THowToForm.h"

#include "ui/Named.h"
#include "ui/SlideDot.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// Style for the close button when the pointer is not over it; eventFilter switches between this
// and the lit style.
const char *const kCloseNormal =
    "QPushButton { color: white; background: transparent; border: none;"
    " font-weight: bold; }";
const char *const kCloseLit = "QPushButton { color: white; background: #E81123; border: none;"
                              " font-weight: bold; }";
} // namespace

THowToForm::THowToForm(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HowToForm"));
    // The size is fixed, so the slide area's size changes only once the layout is first applied.
    setFixedSize(800, 597);

    m_caption = Named<QWidget>(this, "PanelLabelSizeCaption");
    m_caption->setAutoFillBackground(true);
    QPalette captionPalette = m_caption->palette();
    captionPalette.setColor(QPalette::Window, QColor(0, 85, 80));
    captionPalette.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(captionPalette);
    m_caption->setFixedHeight(28);
    m_captionText = Named<QLabel>(m_caption, "LabelCaption");
    m_buttonClose = Named<QPushButton>(m_caption, "ButtonClose", QStringLiteral("X"));
    m_buttonClose->setFixedSize(40, 28);
    m_buttonClose->setStyleSheet(QString::fromLatin1(kCloseNormal));
    // Without mouse tracking, MouseMove would reach the filter only while a button is held, and
    // the hover colour could be missed.
    m_buttonClose->setMouseTracking(true);
    m_buttonClose->installEventFilter(this);
    m_caption->installEventFilter(this);
    m_captionText->installEventFilter(this);
    auto *captionLayout = new QHBoxLayout(m_caption);
    captionLayout->setContentsMargins(0, 0, 0, 0);
    captionLayout->addWidget(m_captionText, 1);
    captionLayout->addWidget(m_buttonClose);

    m_pictureArea = Named<QWidget>(this, "PanelSlides");
    m_slides = new QStackedLayout(m_pictureArea);
    // All eight labels are built once; a mode with fewer slides only hides the extra dots, and
    // m_lastIndex keeps navigation off the labels beyond it.
    for (int i = 0; i < kMaxSlides; ++i) {
        auto *slide = new QLabel(m_pictureArea);
        slide->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        slide->setAlignment(Qt::AlignCenter);
        m_slides->addWidget(slide);
        m_slideLabels.append(slide);
    }

    auto *bottom = Named<QWidget>(this, "PanelButtons");
    m_buttonBack = Named<QPushButton>(bottom, "ButtonBack", QStringLiteral("< Назад"));
    m_buttonForward = Named<QPushButton>(bottom, "ButtonForward", QStringLiteral("Далее >"));
    m_dotRow = Named<QWidget>(bottom, "PanelDots");
    auto *dotLayout = new QHBoxLayout(m_dotRow);
    dotLayout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kMaxSlides; ++i) {
        auto *dot = new SlideDot(m_dotRow);
        dot->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        dotLayout->addWidget(dot);
        m_dots.append(dot);
        // i is captured by value, so each dot passes its own zero-based index, for example 2 for
        // "Shape3".
        connect(dot, &SlideDot::Pressed, this, [this, i] { Shape1MouseDown(i); });
    }
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addWidget(m_buttonBack);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(m_dotRow);
    bottomLayout->addStretch(1);
    bottomLayout->addWidget(m_buttonForward);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_caption);
    layout->addWidget(m_pictureArea, 1);
    layout->addWidget(bottom);

    connect(m_buttonBack, &QPushButton::clicked, this, &THowToForm::ButtonBackClick);
    connect(m_buttonForward, &QPushButton::clicked, this, &THowToForm::ButtonForwardClick);
    connect(m_buttonClose, &QPushButton::clicked, this, &THowToForm::ButtonCloseClick);
}

void THowToForm::ShowPresentation(Mode mode, const QList<QImage> &slides)
{
    m_mode = mode;
    const bool howItWorks = mode == Mode::HowItWorks;
    m_captionText->setText(howItWorks ? QStringLiteral("   Как это работает")
                                      : QStringLiteral("   Примеры дизайна этикеток"));
    // The mode alone sets the slide count: 8 for how it works, 6 for examples.
    const int count = howItWorks ? 8 : 6;
    m_lastIndex = count - 1;
    // Extra images are dropped and missing ones are padded with null images, so every index up to
    // m_lastIndex is valid. For example, 5 images in how-it-works mode get 3 null ones, which
    // FitSlide shows as empty slides.
    m_slideImages = slides.mid(0, count);
    while (m_slideImages.size() < count)
        m_slideImages.append(QImage());
    for (int i = 0; i < kMaxSlides; ++i)
        m_dots.at(i)->setVisible(i < count);
    m_dotRow->setFixedWidth(howItWorks ? 145 : 172);

    m_index = 0;
    m_buttonBack->setEnabled(false);
    m_buttonForward->setEnabled(true);
    ShowSlide(0);

    // The window is centred on the primary screen; with no screen it keeps its last position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void THowToForm::ButtonBackClick()
{
    // On the first slide the index stays 0, and the slide is simply shown again.
    if (m_index > 0)
        --m_index;
    if (m_index == 0)
        m_buttonBack->setEnabled(false);
    // Any step back from the last slide enables Forward again.
    if (m_index < m_lastIndex)
        m_buttonForward->setEnabled(true);
    ShowSlide(m_index);
}

void THowToForm::ButtonForwardClick()
{
    if (m_index < m_lastIndex)
        ++m_index;
    if (m_index > 0)
        m_buttonBack->setEnabled(true);
    if (m_index == m_lastIndex)
        m_buttonForward->setEnabled(false);
    ShowSlide(m_index);
}

void THowToForm::Shape1MouseDown(int dot)
{
    // An index outside the current mode's slides is ignored, for example 6 or 7 in examples mode.
    if (dot < 0 || dot > m_lastIndex)
        return;
    m_index = dot;
    m_buttonBack->setEnabled(dot != 0);
    m_buttonForward->setEnabled(dot != m_lastIndex);
    ShowSlide(dot);
}

void THowToForm::ButtonCloseClick()
{
    hide();
}

void THowToForm::ShowSlide(int index)
{
    for (int i = 0; i < m_dots.size(); ++i)
        m_dots.at(i)->SetCurrent(i == index);
    // The slide is fitted before it becomes current, so it appears already scaled.
    FitSlide(index);
    m_slides->setCurrentIndex(index);
}

void THowToForm::FitSlide(int index)
{
    if (index < 0 || index >= m_slideImages.size())
        return;
    const QImage &image = m_slideImages.at(index);
    QLabel *slide = m_slideLabels.at(index);
    if (image.isNull()) {
        slide->clear();
        return;
    }
    // How-it-works slides fill the area; examples keep their own size.
    const QSize area = m_pictureArea->size();
    // Before the layout has sized the area, or in examples mode, the image is shown at its own
    // size; otherwise it is stretched to the area's exact size.
    if (m_mode == Mode::HowItWorks && area.isValid() && !area.isEmpty())
        slide->setPixmap(QPixmap::fromImage(
            image.scaled(area, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    else
        slide->setPixmap(QPixmap::fromImage(image));
}

void THowToForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the current slide is rescaled here; the others are fitted when ShowSlide shows them.
    FitSlide(m_index);
}

void THowToForm::ButtonCloseMouseMove()
{
    m_buttonClose->setStyleSheet(QString::fromLatin1(kCloseLit));
}

void THowToForm::ButtonCloseMouseLeave()
{
    m_buttonClose->setStyleSheet(QString::fromLatin1(kCloseNormal));
}

void THowToForm::PanelLabelSizeCaptionMouseDown()
{
    // The system moves the frameless window as it would by its title bar.
    if (QWindow *handle = windowHandle())
        handle->startSystemMove();
}

bool THowToForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_buttonClose) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            ButtonCloseMouseMove();
        else if (event->type() == QEvent::Leave)
            ButtonCloseMouseLeave();
    } else if ((watched == m_caption || watched == m_captionText)
               && event->type() == QEvent::MouseButtonPress) {
        // Only the left button starts a window move.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            PanelLabelSizeCaptionMouseDown();
    }
    // The event is always passed on, so the close button still gets its clicks and the labels
    // their presses.
    return QWidget::eventFilter(watched, event);
}
