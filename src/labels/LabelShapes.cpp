/*
 * Draws frames and logos on a LabelCanvas. It turns mm into pixels and flips y, because boxes
 * start at the label's lower-left corner while canvas rows run downward.
 */
#include "labels/LabelShapes.h"

#include "labels/LabelCanvas.h"

namespace {
constexpr int kPx = LabelCanvas::kPixelsPerMm;
}

void DrawFrame(LabelCanvas &canvas, int x, int y, int width, int height, int penWidth)
{
    const int pen = qMax(1, penWidth);
    const int half = pen / 2;
    const int left = kPx * x - half;
    const int right = kPx * (x + width) - half;
    // With canvas height 320, y 5, height 10 and pen 2, the edges sit on rows 279 and 199.
    const int bottom = canvas.Height() - kPx * y - half;
    const int top = canvas.Height() - kPx * (y + height) - half;
    const int spanLeft = qMin(left, right);
    const int spanTop = qMin(top, bottom);
    // Adding the pen lets each strip also cover the far edge's line, so the corners close.
    const int spanWidth = qAbs(right - left) + pen;
    const int spanHeight = qAbs(bottom - top) + pen;
    canvas.FillBlack(QRect(spanLeft, bottom, spanWidth, pen));
    canvas.FillBlack(QRect(spanLeft, top, spanWidth, pen));
    canvas.FillBlack(QRect(left, spanTop, pen, spanHeight));
    canvas.FillBlack(QRect(right, spanTop, pen, spanHeight));
}

void DrawBitImage(LabelCanvas &canvas, int x, int y, int bytesPerRow, int heightMm,
                  const QByteArray &bytes)
{
    if (bytesPerRow <= 0)
        return;
    const int top = canvas.Height() - kPx * y - kPx * heightMm;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Each byte covers 8 pixels, which is one mm, so a row of bytesPerRow bytes spans that
        // many mm; each byte row is one pixel row.
        const int row = int(i / bytesPerRow);
        const int column = kPx * x + kPx * int(i % bytesPerRow);
        const quint8 byte = quint8(bytes.at(i));
        for (int bit = 0; bit < 8; ++bit) {
            if (!((byte >> (7 - bit)) & 1))
                canvas.FillBlack(QRect(column + bit, top + row, 1, 1));
        }
    }
}
