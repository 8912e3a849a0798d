/*
 * Paints the two preview pictures of the settings page into fixed-size pixmaps with a QPainter,
 * drawing everything from polygons, ellipses and text. Housing starts the painter on a transparent
 * pixmap and draws the grey body. Legend writes the small captions, and DrawReadout draws a dark
 * window of seven-segment digits whose bars come from Segment. Industrial and Trade each call
 * Housing first, then draw their legends and readouts, and end the painter themselves before
 * returning the pixmap.
 */
#include "ui/SettingsDisplayPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// Segments a..g of a seven-segment digit, lit for each of 0..9.
const unsigned char SegmentMask[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Returns one bar of a digit cell as a six-point polygon of thickness t, a fifth of the cell
// width. Index 0 is the top bar, 1 and 2 the right bars above and below the middle, 3 the bottom,
// 4 and 5 the left bars below and above the middle, and any other index the middle bar.
QPolygonF Segment(int index, const QRectF &cell)
{
    const qreal w = cell.width(), h = cell.height();
    const qreal t = w * 0.2; // stroke thickness
    const qreal x0 = cell.left(), y0 = cell.top(), ym = y0 + h / 2, x1 = x0 + w, y1 = y0 + h;
    // Bars are pointed at both ends and stop 0.6t short of their end points, so neighbouring bars
    // leave a gap instead of overlapping.
    auto horizontal = [&](qreal y) {
        return QPolygonF({QPointF(x0 + t * 0.6, y), QPointF(x0 + t * 1.1, y - t / 2),
                          QPointF(x1 - t * 1.1, y - t / 2), QPointF(x1 - t * 0.6, y),
                          QPointF(x1 - t * 1.1, y + t / 2), QPointF(x0 + t * 1.1, y + t / 2)});
    };
    auto vertical = [&](qreal x, qreal top, qreal bottom) {
        return QPolygonF({QPointF(x, top + t * 0.6), QPointF(x + t / 2, top + t * 1.1),
                          QPointF(x + t / 2, bottom - t * 1.1), QPointF(x, bottom - t * 0.6),
                          QPointF(x - t / 2, bottom - t * 1.1), QPointF(x - t / 2, top + t * 1.1)});
    };
    switch (index) {
    case 0:
        return horizontal(y0 + t / 2);
    case 1:
        return vertical(x1 - t / 2, y0 + t / 2, ym);
    case 2:
        return vertical(x1 - t / 2, ym, y1 - t / 2);
    case 3:
        return horizontal(y1 - t / 2);
    case 4:
        return vertical(x0 + t / 2, ym, y1 - t / 2);
    case 5:
        return vertical(x0 + t / 2, y0 + t / 2, ym);
    default:
        return horizontal(ym);
    }
}

// Draws digits right-aligned in the window; '.' lights the point of the
// digit before it, blanks are unlit digits.
void DrawReadout(QPainter &p, const QRectF &window, const QString &text, int cells,
                 const QColor &lit)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 14, 12));
    p.drawRoundedRect(window, 4, 4);

    // Example for the Industrial window, 268 by 62 with 6 cells: margin is 8.68 and pitch 41.77.
    // cellW is the smaller of 30.08 and 25.0, so 25.0, and cellH is the smaller of 44.64 and 45.0,
    // so 44.64.
    const qreal margin = window.height() * 0.14;
    const qreal pitch = (window.width() - 2 * margin) / cells;
    const qreal cellW = qMin(pitch * 0.72, (window.height() - 2 * margin) * 0.56);
    const qreal cellH =
        qMin(window.height() - 2 * margin, cellW * 1.8); // keeps digits upright, not stretched
    QColor unlit = lit;
    // Unlit bars are drawn faintly in the lit colour, so blank cells still show the outline of a
    // digit.
    unlit.setAlpha(20);

    QVector<int> digits;
    QVector<bool> points;
    // Example: "1.254" gives digits 1, 2, 5, 4 and points true, false, false, false. A '.' with no
    // digit before it, or any other non-digit, becomes a blank cell.
    for (const QChar c : text) {
        if (c == QLatin1Char('.') && !points.isEmpty()) {
            points.last() = true;
            continue;
        }
        digits.append(c.isDigit() ? c.digitValue() : -1);
        points.append(false);
    }
    // With 6 cells and 4 digits, first is 2, so cells 0 and 1 stay blank. With more digits than
    // cells, first is negative and the leftmost digits are not drawn.
    const int first = cells - int(digits.size());
    for (int cell = 0; cell < cells; ++cell) {
        const QRectF box(window.left() + margin + cell * pitch + (pitch - cellW) / 2,
                         window.center().y() - cellH / 2, cellW, cellH);
        const int i = cell - first;
        const int digit = i >= 0 ? digits[i] : -1;
        for (int s = 0; s < 7; ++s) {
            const bool on = digit >= 0 && (SegmentMask[digit] >> s) & 1;
            p.setBrush(on ? lit : unlit);
            p.drawPolygon(Segment(s, box));
        }
        const bool point = i >= 0 && points[i];
        p.setBrush(point ? lit : unlit);
        const qreal d = cellW * 0.2;
        // The point is centred on the boundary between this cell's pitch and the next one, level
        // with the bottom of the digit.
        p.drawEllipse(QRectF(box.right() + (pitch - cellW) / 2 - d / 2, box.bottom() - d, d, d));
    }
}

// Leaves the painter active on the pixmap, so each caller must end it. The pixmap is filled
// transparent before the painter begins, so the corners outside the rounded body stay clear.
void Housing(QPainter &p, QPixmap &pixmap)
{
    pixmap.fill(Qt::transparent);
    p.begin(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 so the 1.5-wide outline is not cut off at the pixmap edge.
    const QRectF body(1, 1, pixmap.width() - 2, pixmap.height() - 2);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0, QColor(96, 100, 108));
    shade.setColorAt(1, QColor(58, 61, 67));
    p.setPen(QPen(QColor(40, 42, 46), 1.5));
    p.setBrush(shade);
    p.drawRoundedRect(body, 10, 10);
}

// Sets the painter's font and pen and leaves them set, so later drawing inherits them.
void Legend(QPainter &p, const QRectF &area, const QString &text, Qt::Alignment align)
{
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(225, 228, 232));
    p.drawText(area, int(align), text);
}

} // namespace

QPixmap SettingsDisplayPicture::Industrial()
{
    QPixmap pixmap(Width, Height);
    QPainter p;
    Housing(p, pixmap);
    // Both captions share one rect; the alignments put one at its left end and the other at its
    // right end.
    Legend(p, QRectF(16, 8, Width - 32, 16), QStringLiteral("МАССА"),
           Qt::AlignLeft | Qt::AlignVCenter);
    Legend(p, QRectF(16, 8, Width - 32, 16), QStringLiteral("кг"),
           Qt::AlignRight | Qt::AlignVCenter);
    DrawReadout(p, QRectF(16, 26, Width - 32, 62), QStringLiteral("1.254"), 6, QColor(255, 64, 40));
    const QStringList marks = {QStringLiteral("НОЛЬ"), QStringLiteral("ТАРА"),
                               QStringLiteral("СТАБ"), QStringLiteral("НЕТТО")};
    const qreal step = (Width - 32) / qreal(marks.size());
    for (int i = 0; i < marks.size(); ++i) {
        const QRectF cell(16 + i * step, 94, step, 16);
        // Legend left a text pen on the painter; without NoPen the indicator dots would be
        // outlined with it.
        p.setPen(Qt::NoPen);
        // Only the third mark's dot is drawn in the lit colour.
        p.setBrush(i == 2 ? QColor(255, 64, 40) : QColor(80, 30, 26));
        p.drawEllipse(QRectF(cell.left() + 4, cell.center().y() - 3, 6, 6));
        Legend(p, cell.adjusted(14, 0, 0, 0), marks[i], Qt::AlignLeft | Qt::AlignVCenter);
    }
    p.end();
    return pixmap;
}

QPixmap SettingsDisplayPicture::Trade()
{
    QPixmap pixmap(Width, Height);
    QPainter p;
    Housing(p, pixmap);
    const QColor lit(80, 235, 170);
    const qreal gap = 8, left = 12, width = Width - 2 * left;
    // With Width 300, width is 276, weightW 82.8 and priceW 88.32. The cost window takes the rest,
    // 88.88, after the two 8-pixel gaps.
    const qreal weightW = width * 0.30, priceW = width * 0.32,
                costW = width - weightW - priceW - 2 * gap;
    const QRectF weight(left, 30, weightW, 48);
    const QRectF price(weight.right() + gap, 30, priceW, 48);
    const QRectF cost(price.right() + gap, 30, costW, 48);
    Legend(p, QRectF(weight.left(), 10, weight.width(), 16), QStringLiteral("МАССА, кг"),
           Qt::AlignCenter);
    Legend(p, QRectF(price.left(), 10, price.width(), 16), QStringLiteral("ЦЕНА, руб/кг"),
           Qt::AlignCenter);
    Legend(p, QRectF(cost.left(), 10, cost.width(), 16), QStringLiteral("СТОИМОСТЬ"),
           Qt::AlignCenter);
    DrawReadout(p, weight, QStringLiteral("1.254"), 4, lit);
    DrawReadout(p, price, QStringLiteral("318.00"), 5, lit);
    DrawReadout(p, cost, QStringLiteral("398.77"), 5, lit);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) { // the row of quick-call keys under the windows
        p.setBrush(QColor(210, 214, 220));
        // Each of the 12 keys gets an equal share of the width, 23, less 3 on each side.
        p.drawRoundedRect(QRectF(left + i * (width / 12) + 3, 90, width / 12 - 6, 16), 3, 3);
    }
    p.end();
    return pixmap;
}
