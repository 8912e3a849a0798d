#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;
class SlideDot;

// The presentation: a frameless window of slides with "< Назад", a row of
// dots and "Далее >". Two modes: how it works (eight slides, stretched) and
// label design examples (six, centred at their own size).
class THowToForm : public QWidget
{
    Q_OBJECT
public:
    enum class Mode { HowItWorks, Examples };
    static constexpr int kMaxSlides = 8;

    explicit THowToForm(QWidget *parent = nullptr);

    // Fills the slides of the mode, starts at the first and shows the window
    // (not modal).
    void ShowPresentation(Mode mode, const QList<QImage> &slides);

    int CurrentIndex() const { return m_index; }
    int LastIndex() const { return m_lastIndex; }

    void ButtonBackClick();
    void ButtonForwardClick();
    void Shape1MouseDown(int dot);
    void ButtonCloseClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowSlide(int index);
    void ButtonCloseMouseMove();
    void ButtonCloseMouseLeave();
    void PanelLabelSizeCaptionMouseDown();
    void FitSlide(int index);

    QWidget *m_caption = nullptr;
    QLabel *m_captionText = nullptr;
    QPushButton *m_buttonClose = nullptr;
    QWidget *m_pictureArea = nullptr;
    QStackedLayout *m_slides = nullptr;
    QList<QLabel *> m_slideLabels;
    QList<QImage> m_slideImages;
    QWidget *m_dotRow = nullptr;
    QList<SlideDot *> m_dots;
    QPushButton *m_buttonBack = nullptr;
    QPushButton *m_buttonForward = nullptr;

    Mode m_mode = Mode::HowItWorks;
    int m_index = 0;
    int m_lastIndex = kMaxSlides - 1;
};
