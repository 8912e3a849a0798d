/*
 * Draws text in the bitmap font of a scale. DrawTextBox wraps the text when asked, splits it at
 * "|" and places each line in the box, stopping at the first line that does not fit. DrawTextLine
 * maps each character through the canvas's char table to a cell of the font sheet and ANDs that
 * cell onto the canvas, turning it for direction 1.
 */
#include "labels/LabelText.h"

#include "app/ScaleLanguage.h"
#include "labels/FontSheets.h"
#include "labels/LabelCanvas.h"

#include <QStringList>

namespace {
constexpr int kPx = LabelCanvas::kPixelsPerMm;

// The cell turned 90 degrees counter-clockwise: column c, row r goes to
// column r, row width - 1 - c.
QImage TurnedCell(const QImage &sheet, int code, int cellWidth, int cellHeight)
{
    QImage turned(cellHeight, cellWidth, QImage::Format_RGB32);
    for (int r = 0; r < cellHeight; ++r) {
        const QRgb *source =
            reinterpret_cast<const QRgb *>(sheet.constScanLine(r)) + code * cellWidth;
        for (int c = 0; c < cellWidth; ++c)
            reinterpret_cast<QRgb *>(turned.scanLine(cellWidth - 1 - c))[r] = source[c];
    }
    return turned;
}
} // namespace

QString WrapText(const QString &text, int capacity)
{
    QString wrapped = text;
    qsizetype lastBlank = 0;
    qsizetype count = 0;
    // Positions are 1-based: lastBlank holds the position of the last space (0 for none) and count
    // holds the characters of the current line.
    for (qsizetype position = 1; position <= wrapped.size(); ++position) {
        const QChar c = wrapped.at(position - 1);
        if (c == QLatin1Char(' '))
            lastBlank = position;
        if (c == QLatin1Char('|'))
            count = 0;
        ++count;
        // On overflow the last space becomes the break when it lies within the line; otherwise the
        // current character itself does. "ab cd ef" with capacity 4 becomes "ab|cd|ef".
        if (count == qsizetype(capacity) + 1) {
            if (position - lastBlank >= capacity) {
                wrapped[position - 1] = QLatin1Char('|');
                lastBlank = position;
                count = 0;
            } else {
                wrapped[lastBlank - 1] = QLatin1Char('|');
                count = position - lastBlank;
            }
        }
    }
    return wrapped;
}

void DrawTextBox(LabelCanvas &canvas, const TextBox &box, const QString &text,
                 const TextStyle &style)
{
    const FontMetrics metrics = FontMetricsForScale(style.scale);
    const int boxWidth = kPx * box.width;
    const int boxHeight = kPx * box.height;
    QString laidOut = text;
    if (style.wrap) {
        // Direction 1 runs lines up the box, so its height bounds a line; with, say, 27 characters
        // per 54 mm, a 36 mm extent holds 18.
        const int extent = style.direction == 1 ? box.height : box.width;
        const int capacity = int(double(CharsPer54mm(style.scale)) * extent / 54.0);
        laidOut = WrapText(text, capacity);
    }
    const QStringList lines = laidOut.split(QLatin1Char('|'));
    for (qsizetype k = 1; k <= lines.size(); ++k) {
        const QString &line = lines.at(k - 1);
        if (style.direction == 0) {
            // The lower edge of line k is k pitches below the box top, counted in pixels above the
            // canvas bottom.
            if (metrics.lineHeight * k > boxHeight)
                return;
            DrawTextLine(canvas, box.x, kPx * box.y + boxHeight - int(metrics.pitch * k), box.width,
                         boxHeight, line, style);
        } else if (style.direction == 1) {
            if (metrics.lineHeight * k > boxWidth)
                return;
            // Each turned line moves right by one pitch; the division truncates the position to
            // whole mm, the unit DrawTextLine takes.
            DrawTextLine(canvas, (int(metrics.pitch * (k - 1)) + kPx * box.x) / kPx, kPx * box.y,
                         box.width, boxHeight, line, style);
        } else {
            return;
        }
    }
}

void DrawTextLine(LabelCanvas &canvas, int x, int bottom, int boxWidth, int boxHeight,
                  const QString &line, const TextStyle &style)
{
    const FontSheets *sheets = canvas.Sheets();
    const FontSheet *sheet = sheets ? sheets->ForScale(style.scale) : nullptr;
    if (!sheet || !canvas.CharTable())
        return;
    const QImage &cells = sheet->Copy(style.placeholder);
    const int cw = sheet->Metrics().cellWidth;
    const int ch = sheet->Metrics().cellHeight;
    const int width8 = kPx * boxWidth;
    const int bottomRow = canvas.Height() - bottom;
    const int n = int(qMin<qsizetype>(line.size(), kMaxLineGlyphs));
    auto code = [&](int i) { return int(canvas.CharTable()->Byte(line.at(i).unicode())); };

    if (style.direction == 0) {
        int offset = 0;
        if (style.alignment == 1)
            offset = qMax(0, (width8 - n * cw) / 2);
        else if (style.alignment == 2)
            offset = width8 - n * cw;
        // Glyphs are drawn from the first one while i+1 cells fit the box width, so an overlong
        // line is cut at its end.
        for (int i = 0; i < n && (i + 1) * cw <= width8; ++i)
            canvas.AndImage(cells, QRect(code(i) * cw, 0, cw, ch),
                            QPoint(kPx * x + offset + i * cw, bottomRow - ch));
        return;
    }
    if (style.direction != 1 || style.alignment < 0 || style.alignment > 2)
        return;
    int offset = 0;
    // The offset shifts the column of cells so that centred text is centred on the box and
    // end-aligned text ends at the box top.
    if (style.alignment == 1)
        offset = (n * cw - boxHeight) / 2;
    else if (style.alignment == 2)
        offset = n * cw - boxHeight;
    for (int i = 0; i < n; ++i) {
        const bool startFits = (i + 1) * cw <= boxHeight;
        const bool endFits = (n - i) * cw <= boxHeight;
        // With room for 10 cells and 14 characters, start alignment keeps glyphs 0-9, end
        // alignment keeps 4-13 and centre keeps only 4-9.
        const bool fits = style.alignment == 0   ? startFits
                          : style.alignment == 2 ? endFits
                                                 : startFits && endFits;
        if (!fits)
            continue;
        const QImage turned = TurnedCell(cells, code(i), cw, ch);
        canvas.AndImage(turned, turned.rect(), QPoint(kPx * x, bottomRow - (i + 1) * cw + offset));
    }
}
