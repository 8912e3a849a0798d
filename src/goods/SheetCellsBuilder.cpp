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

SheetCells SheetCellsBuilder::Build() const
{
    SheetCells sheet;
    if (m_cells.empty())
        return sheet;
    int top = INT_MAX, left = INT_MAX, bottom = 0, right = 0;
    for (const Cell &cell : m_cells) {
        top = std::min(top, cell.row);
        left = std::min(left, cell.column);
        bottom = std::max(bottom, cell.row);
        right = std::max(right, cell.column);
    }
    sheet.firstRow = top;
    sheet.firstColumn = left;
    sheet.rowCount = bottom - top + 1;
    sheet.columnCount = right - left + 1;
    sheet.rows.resize(sheet.rowCount);
    // A cell given twice keeps its last text, as a later <c> would overwrite it.
    for (const Cell &cell : m_cells) {
        QVector<QString> &row = sheet.rows[cell.row - top];
        const int column = cell.column - left;
        if (row.size() <= column)
            row.resize(column + 1);
        row[column] = cell.text;
    }
    return sheet;
}
