#pragma once

#include <QString>
#include <QVector>

#include <algorithm>
#include <functional>

// The texts of one row's kept cells, up to its last kept text: a range of
// one array the whole sheet shares (the readers' form, one allocation for
// every row), or a list of the row's own. Each holds its array, so a row
// stays whole wherever it is copied to.
class SheetRowCells
{
public:
    SheetRowCells() = default;
    SheetRowCells(QVector<QString> cells) : m_cells(std::move(cells)), m_size(m_cells.size()) {}
    SheetRowCells(QVector<QString> sheetCells, qsizetype begin, qsizetype size)
        : m_cells(std::move(sheetCells)), m_begin(begin), m_size(size)
    {
    }
    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    const QString &at(qsizetype i) const { return m_cells.at(m_begin + i); }
    const QString *begin() const { return m_cells.constData() + m_begin; }
    const QString *end() const { return begin() + m_size; }
    bool operator==(const SheetRowCells &other) const
    {
        return std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    QVector<QString> m_cells;
    qsizetype m_begin = 0;
    qsizetype m_size = 0;
};

// The used range of one worksheet as text: the smallest rectangle holding
// every cell with a value, its cells counted from its top-left corner.
struct SheetCells
{
    // Where the rectangle sits in the sheet, counted from 1 as the
    // spreadsheet shows rows and columns (row 3, column 2 is "B3").
    int firstRow = 1;
    int firstColumn = 1;
    int rowCount = 0;
    int columnCount = 0;
    // The texts the import reads: the first kKeptColumns columns of the
    // range, for the rows holding a text there, in row order. A far-off cell
    // widens the range but costs nothing more, so memory follows the cells
    // present, never the largest reference.
    static constexpr int kKeptColumns = 7;
    struct Row
    {
        int index = 0; // from the range's top row, 0 for it
        SheetRowCells cells;
        bool operator==(const Row &other) const
        {
            return index == other.index && cells == other.cells;
        }
    };
    QVector<Row> rows;
    // Formula cells of the kept columns saved without their result, as the
    // spreadsheet counts rows and columns (from 1), in row order; their text
    // is empty.
    struct Place
    {
        int row = 0;
        int column = 0;
    };
    QVector<Place> uncalculated;
    // A remark about how the sheet was chosen, empty when it is the active one.
    QString note;
    // One buffer a reader may keep every cell's text in, each cell a view of
    // it (QString::fromRawData) instead of an allocation of its own. Copies
    // of the sheet share it; texts kept past the sheet must be copied out
    // (see Borrows).
    QString texts;
    bool Borrows(const QString &text) const
    {
        const std::less<const QChar *> before;
        const QChar *begin = texts.constData();
        return !text.isEmpty() && !texts.isEmpty() && !before(text.constData(), begin)
               && before(text.constData(), begin + texts.size());
    }

    QString At(int row, int column) const
    {
        const auto found =
            std::lower_bound(rows.cbegin(), rows.cend(), row,
                             [](const Row &r, int index) { return r.index < index; });
        if (found == rows.cend() || found->index != row || column < 0
            || column >= found->cells.size())
            return {};
        return found->cells.at(column);
    }
};

// The column letters of a 1-based column number: 1 is "A", 27 is "AA".
QString ColumnLetters(int column);
