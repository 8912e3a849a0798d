#pragma once

#include <QWidget>

// One round dot of the presentation's dot row; the current slide's dot is
// filled with the theme colour, the others are white.
class SlideDot : public QWidget
{
    Q_OBJECT
public:
    explicit SlideDot(QWidget *parent = nullptr);

    void SetCurrent(bool current);
    bool IsCurrent() const { return m_current; }
    QColor FillColour() const;

signals:
    void Pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    bool m_current = false;
};
