/*
 * Holds the white RGB32 label picture and combines sources into it by AND, clipped to both the
 * source and the canvas. When a trace is set, each clipped operation is recorded so it can be
 * replayed.
 */
#include "labels/LabelCanvas.h"

#include "labels/FontSheets.h"

LabelCanvas::LabelCanvas(int width, int height, const FontSheets *sheets,
                         const ScaleCharTable *charTable)
    : m_image(qMax(width, 0), qMax(height, 0), QImage::Format_RGB32), m_sheets(sheets),
      m_charTable(charTable)
{
    m_image.fill(Qt::white);
}

void LabelCanvas::AndImage(const QImage &source, const QRect &from, QPoint to)
{
    const QRect part = from.intersected(source.rect());
    // Sources in any other format are ignored and leave no trace entry.
    if (part.isEmpty() || source.format() != QImage::Format_RGB32)
        return;
    // Canvas point p reads source point p - shift; example: from at (10,0) placed at (100,50)
    // gives shift (90,50), so canvas column 100 reads source column 10.
    const QPoint shift = to - from.topLeft();
    const QRect target = part.translated(shift).intersected(m_image.rect());
    if (target.isEmpty())
        return;
    if (m_trace)
        m_trace->push_back(CanvasOperation{source, target.topLeft() - shift, target});
    for (int y = target.top(); y <= target.bottom(); ++y) {
        QRgb *dest = reinterpret_cast<QRgb *>(m_image.scanLine(y)) + target.left();
        const QRgb *src = reinterpret_cast<const QRgb *>(source.constScanLine(y - shift.y()))
                          + target.left() - shift.x();
        for (int x = 0; x < target.width(); ++x)
            dest[x] &= src[x];
    }
}

void LabelCanvas::FillBlack(const QRect &rect)
{
    const QRect target = rect.intersected(m_image.rect());
    if (m_trace && !target.isEmpty())
        m_trace->push_back(CanvasOperation{QImage(), QPoint(), target});
    for (int y = target.top(); y <= target.bottom() && !target.isEmpty(); ++y) {
        QRgb *dest = reinterpret_cast<QRgb *>(m_image.scanLine(y)) + target.left();
        std::fill(dest, dest + target.width(), qRgb(0, 0, 0));
    }
}

bool InitLabelCanvas(LabelCanvas &canvas, int width, int height, FontSheets &sheets,
                     const QString &languageFolder, const ScaleCharTable &charTable, QString *error)
{
    const bool loaded = sheets.Refresh(languageFolder, error);
    // The canvas is replaced even on failure; it then has no sheets but keeps the char table.
    canvas = LabelCanvas(width, height, loaded ? &sheets : nullptr, &charTable);
    return loaded;
}
