#include "goods/SheetCellsBuilder.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>

QString ColumnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

namespace {

// Every kept column of the largest sheet filled once, and half a gigabyte of
// their texts (a million goods with long names and ingredients take less).
constexpr std::size_t kHeldCells = std::size_t(SheetCells::kKeptColumns) * 1048576;
constexpr qint64 kHeldTextBytes = 512ll << 20;

} // namespace

// Widens the used range by the cell; true when the cell may be kept.
bool SheetCellsBuilder::Take(int row, int column, qsizetype textSize)
{
    if (m_top == 0) {
        m_top = m_bottom = row;
        m_left = m_right = column;
    } else {
        m_top = std::min(m_top, row);
        m_left = std::min(m_left, column);
        m_bottom = std::max(m_bottom, row);
        m_right = std::max(m_right, column);
    }
    if (column - m_left >= SheetCells::kKeptColumns)
        return false;
    m_heldText += textSize * qint64(sizeof(QChar));
    if (m_cells.size() + m_uncalculated.size() >= kHeldCells || m_heldText > kHeldTextBytes) {
        m_full = true;
        return false;
    }
    return true;
}

void SheetCellsBuilder::Keep(int row, int column, qsizetype begin)
{
    const qsizetype size = m_texts.size() - begin;
    // An empty text is no value: it does not even widen the range.
    if (size > 0 && row >= 1 && column >= 1 && Take(row, column, size)) {
        m_cells.push_back({row, column, begin, size});
        return;
    }
    m_texts.truncate(begin);
}

void SheetCellsBuilder::Add(int row, int column, const QString &text)
{
    const qsizetype begin = m_texts.size();
    m_texts += text;
    Keep(row, column, begin);
}

void SheetCellsBuilder::AddUtf8(int row, int column, std::string_view text)
{
    const qsizetype begin = m_texts.size();
    // A byte never decodes to more than one UTF-16 unit. Stateless: a
    // leading U+FEFF is dropped, bad bytes become U+FFFD, as fromUtf8 does.
    m_texts.resize(begin + qsizetype(text.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QChar *end = utf8.appendToBuffer(m_texts.data() + begin,
                                           QByteArrayView(text.data(), qsizetype(text.size())));
    m_texts.truncate(end - m_texts.constData());
    Keep(row, column, begin);
}

void SheetCellsBuilder::AddUncalculated(int row, int column)
{
    if (row < 1 || column < 1)
        return;
    if (Take(row, column, 0))
        m_uncalculated.push_back({row, column});
}

SheetCells SheetCellsBuilder::Build() const
{
    SheetCells sheet;
    if (m_top == 0)
        return sheet;
    const int top = m_top, left = m_left, bottom = m_bottom, right = m_right;
    for (const SheetCells::Place &place : m_uncalculated) {
        if (place.column - left < SheetCells::kKeptColumns)
            sheet.uncalculated.append(place);
    }
    std::sort(sheet.uncalculated.begin(), sheet.uncalculated.end(),
              [](const SheetCells::Place &a, const SheetCells::Place &b) {
                  return a.row != b.row ? a.row < b.row : a.column < b.column;
              });
    sheet.firstRow = top;
    sheet.firstColumn = left;
    sheet.rowCount = bottom - top + 1;
    sheet.columnCount = right - left + 1;
    // Only the columns the import reads are kept, grouped by row; a cell
    // given twice keeps its last text, as a later <c> would overwrite it.
    std::vector<const Cell *> kept;
    kept.reserve(m_cells.size());
    for (const Cell &cell : m_cells) {
        if (cell.column - left < SheetCells::kKeptColumns)
            kept.push_back(&cell);
    }
    // Writers give the cells in row order, which needs no sorting.
    const auto byRow = [](const Cell *a, const Cell *b) { return a->row < b->row; };
    if (!std::is_sorted(kept.begin(), kept.end(), byRow))
        std::stable_sort(kept.begin(), kept.end(), byRow);
    // The cells view the texts, which the sheet holds from now on.
    sheet.texts = m_texts;
    const QChar *const texts = sheet.texts.constData();
    sheet.rows.reserve(qsizetype(std::min(kept.size(), std::size_t(sheet.rowCount))));
    // Each row's cells, up to its last kept one, in one array.
    struct Span
    {
        std::size_t first, next; // in kept
        int width;
    };
    std::vector<Span> spans;
    qsizetype cellCount = 0;
    for (std::size_t first = 0; first < kept.size();) {
        const int row = kept[first]->row;
        std::size_t next = first;
        int width = 0;
        for (; next < kept.size() && kept[next]->row == row; ++next)
            width = std::max(width, kept[next]->column - left + 1);
        spans.push_back({first, next, width});
        cellCount += width;
        first = next;
    }
    QVector<QString> cells(cellCount);
    QString *cell = cells.data();
    qsizetype at = 0;
    for (const Span &span : spans) {
        for (std::size_t k = span.first; k < span.next; ++k)
            cell[at + kept[k]->column - left] =
                QString::fromRawData(texts + kept[k]->begin, kept[k]->size);
        sheet.rows.append(SheetCells::Row{kept[span.first]->row - top, {cells, at, span.width}});
        at += span.width;
    }
    return sheet;
}
