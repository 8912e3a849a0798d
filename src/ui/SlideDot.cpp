/*
 * Draws a small clickable round dot whose fill shows whether it is current, as set by SetCurrent,
 * and reports a left-button press through Pressed.
 */
#include "ui/SlideDot.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// The theme colour, RGB(0, 85, 80): the slides' dark teal.
const QColor kThemeColour(0, 85, 80);
} // namespace

SlideDot::SlideDot(QWidget *parent) : QWidget(parent)
{
    setFixedSize(14, 14);
    setCursor(Qt::PointingHandCursor);
}

void SlideDot::SetCurrent(bool current)
{
    // Repaints only when the state actually changes.
    if (m_current == current)
        return;
    m_current = current;
    update();
}

QColor SlideDot::FillColour() const
{
    return m_current ? kThemeColour : QColor(Qt::white);
}

void SlideDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kThemeColour, 1));
    painter.setBrush(FillColour());
    // Inset by 1 so the 1-pixel outline stays inside the 14 by 14 widget.
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

void SlideDot::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit Pressed();
}
