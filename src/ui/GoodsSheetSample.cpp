/*
 * Draws a small spreadsheet picture: a row of column letters, a row of bold titles from
 * GoodsSheetColumns, and three sample goods, with a row-number column down the left.
 * NarrowestColumns finds the least width each column needs, and TitleRowHeight finds how tall the
 * wrapped titles are at given widths. minimumSizeHint adds these together, and paintEvent widens
 * the columns to fill the widget before drawing. No state is kept between calls: each measure is
 * worked out again from the widget's current font.
 */
#include "ui/GoodsSheetSample.h"

#include "goods/GoodsSheetColumns.h"

#include <QPainter>

#include <algorithm>

namespace {

// Each row holds one text per column, in column order. The loops index the table by kGoodsRows and
// kColumns without a check, so those two constants must match its dimensions.
const char *const kGoods[][7] = {
    {"1", "Сыр российский", "молоко, соль, закваска", "318,50", "30", "1", "1"},
    {"2", "Колбаса докторская", "свинина, говядина, соль", "540,00", "15", "2", "1"},
    {"3", "Хлеб|ржаной", "мука ржаная, вода, соль", "42,10", "3", "1", "2"},
};
constexpr int kGoodsRows = 3;
constexpr int kColumns = 7;
constexpr int kPadding = 4;
const QColor kGridLine(170, 170, 170);
const QColor kHeaderFill(235, 235, 235);
const QColor kTitleFill(0, 255, 0); // the title row of an exported sheet

// Measuring and drawing both take the title font from here, so the widths measured for titles
// match the text that is drawn.
QFont TitleFont(const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

QString Title(int column)
{
    return GoodsSheetColumns()[size_t(column)].title;
}

} // namespace

GoodsSheetSample::GoodsSheetSample(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// A title may wrap only between words, so its longest word sets the column's floor; every cell is
// measured whole. For example, a widest title word of 50 px and a widest cell of 60 px give 60 + 2
// * 4 = 68.
QVector<int> GoodsSheetSample::NarrowestColumns() const
{
    const QFontMetrics plain(font());
    const QFontMetrics bold(TitleFont(font()));
    QVector<int> widths(kColumns, 0);
    for (int c = 0; c < kColumns; ++c) {
        int width = 0;
        for (const QString &word : Title(c).split(QLatin1Char(' ')))
            width = std::max(width, bold.horizontalAdvance(word));
        for (int r = 0; r < kGoodsRows; ++r)
            width = std::max(width, plain.horizontalAdvance(QString::fromUtf8(kGoods[r][c])));
        widths[c] = width + 2 * kPadding;
    }
    return widths;
}

int GoodsSheetSample::TitleRowHeight(const QVector<int> &widths) const
{
    const QFontMetrics bold(TitleFont(font()));
    int height = 0;
    for (int c = 0; c < kColumns; ++c) {
        // The room is the column's width inside its padding. Its height is only a high limit, so
        // the wrapping alone decides the measured height.
        const QRect room(0, 0, widths[c] - 2 * kPadding, 1000);
        height = std::max(height, bold.boundingRect(room, Qt::TextWordWrap, Title(c)).height());
    }
    return height + 2 * kPadding;
}

QSize GoodsSheetSample::minimumSizeHint() const
{
    const QVector<int> widths = NarrowestColumns();
    const int rowHeight = fontMetrics().height() + 2 * kPadding;
    // The row-number column is as wide as a row is high; the extra pixel holds the grid line on
    // the far right.
    int width = rowHeight + 1; // the row numbers
    for (int w : widths)
        width += w;
    // The letters row and the three goods rows each take rowHeight, then the title row is added,
    // plus one pixel for the bottom grid line.
    return {width, rowHeight * (1 + kGoodsRows) + TitleRowHeight(widths) + 1};
}

QSize GoodsSheetSample::sizeHint() const
{
    return minimumSizeHint();
}

void GoodsSheetSample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const int rowHeight = fontMetrics().height() + 2 * kPadding;
    const int numbersWidth = rowHeight;

    // Extra room goes to the columns in proportion to their exported widths.
    QVector<int> widths = NarrowestColumns();
    // Whatever is left after the number column, the last grid pixel and all narrowest widths. For
    // example, a widget 600 px wide with a 24 px number column and 400 px of columns leaves 175.
    int spare = width() - 1 - numbersWidth;
    double weights = 0;
    for (int c = 0; c < kColumns; ++c) {
        spare -= widths[c];
        weights += GoodsSheetColumns()[size_t(c)].width;
    }
    if (spare > 0) {
        int given = 0;
        for (int c = 0; c < kColumns; ++c) {
            // Every column but the last gets its rounded-down share by weight, and the last takes
            // what is left. For example, a spare of 10 over seven equal weights gives 1 to each of
            // the first six and 4 to the last, so nothing is lost to rounding.
            const int extra = c == kColumns - 1
                                  ? spare - given
                                  : int(spare * GoodsSheetColumns()[size_t(c)].width / weights);
            widths[c] += extra;
            given += extra;
        }
    }
    // The title height is measured again at the widened widths, so titles that now wrap onto fewer
    // lines get a lower row.
    const int titleHeight = TitleRowHeight(widths);
    // Heights in drawing order: letters, titles, then one per good. This must stay in step with
    // kRows.
    const int heights[] = {rowHeight, titleHeight, rowHeight, rowHeight, rowHeight};
    constexpr int kRows = 2 + kGoodsRows; // letters, titles, goods

    auto cellBox = [&](const QRect &cell, const QColor &fill) {
        if (fill.isValid())
            painter.fillRect(cell, fill);
        painter.setPen(kGridLine);
        painter.drawRect(cell);
        painter.setPen(Qt::black);
    };

    int y = 0;
    for (int r = 0; r < kRows; ++r) {
        const QRect number(0, y, numbersWidth, heights[r]);
        cellBox(number, kHeaderFill);
        // The letters row has no number, so the title row is numbered 1, as the first row of a
        // sheet is.
        if (r > 0)
            painter.drawText(number, Qt::AlignCenter, QString::number(r));
        int x = numbersWidth;
        for (int c = 0; c < kColumns; ++c) {
            const QRect cell(x, y, widths[c], heights[r]);
            const QRect text = cell.adjusted(kPadding, kPadding, -kPadding, -kPadding);
            if (r == 0) {
                cellBox(cell, kHeaderFill);
                painter.drawText(cell, Qt::AlignCenter, QString(QChar(u'A' + c)));
            } else if (r == 1) {
                cellBox(cell, kTitleFill);
                painter.setFont(TitleFont(font()));
                painter.drawText(text, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap,
                                 Title(c));
                painter.setFont(font());
            } else {
                cellBox(cell, QColor());
                // Texts sit at the left, numbers at the right, as a spreadsheet shows them.
                const Qt::Alignment side = c == 1 || c == 2 ? Qt::AlignLeft : Qt::AlignRight;
                painter.drawText(text, int(Qt::AlignVCenter | side),
                                 QString::fromUtf8(kGoods[r - 2][c]));
            }
            x += widths[c];
        }
        y += heights[r];
    }
}
