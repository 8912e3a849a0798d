#include "goods/SheetCellsBuilder.h"

#include <algorithm>
#include <climits>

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

void SheetCellsBuilder::Add(int row, int column, const QString &text)
{
    if (text.isEmpty() || row < 1 || column < 1)
        return;
    m_cells.push_back({row, column, text});
}

void SheetCellsBuilder::AddUncalculated(int row, int column)
{
    if (row < 1 || column < 1)
        return;
    m_uncalculated.push_back({row, column});
}

SheetCells SheetCellsBuilder::Build() const
{
    SheetCells sheet;
    if (m_cells.empty() && m_uncalculated.empty())
        return sheet;
    int top = INT_MAX, left = INT_MAX, bottom = 0, right = 0;
    const auto take = [&](int row, int column) {
        top = std::min(top, row);
        left = std::min(left, column);
        bottom = std::max(bottom, row);
        right = std::max(right, column);
    };
    for (const Cell &cell : m_cells)
        take(cell.row, cell.column);
    for (const SheetCells::Place &place : m_uncalculated)
        take(place.row, place.column);
    sheet.uncalculated = QVector<SheetCells::Place>(m_uncalculated.begin(), m_uncalculated.end());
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
    for (const Cell &cell : m_cells) {
        if (cell.column - left < SheetCells::kKeptColumns)
            kept.push_back(&cell);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Cell *a, const Cell *b) { return a->row < b->row; });
    for (const Cell *cell : kept) {
        if (sheet.rows.isEmpty() || sheet.rows.last().index != cell->row - top)
            sheet.rows.append(SheetCells::Row{cell->row - top, {}});
        QVector<QString> &row = sheet.rows.last().cells;
        const int column = cell->column - left;
        if (row.size() <= column)
            row.resize(column + 1);
        row[column] = cell->text;
    }
    return sheet;
}
