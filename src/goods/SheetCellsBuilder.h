#pragma once

#include "goods/SheetCells.h"

#include <QString>
#include <vector>

// Collects the cells a reader finds, in any order, and cuts out the used range.
// Only cells that may fall in the kept columns are held: the range's left
// edge only moves left, so a cell right of it by kKeptColumns or more never
// will. What is held is bounded; past the bounds the builder is Full().
class SheetCellsBuilder
{
public:
    // row and column from 1; an empty text is no value and is not kept.
    void Add(int row, int column, const QString &text);
    // A formula cell without a saved result: part of the used range, no text.
    void AddUncalculated(int row, int column);
    // More cells or text held than the kept columns of the largest sheet
    // can have: the reader gives up on the file.
    bool Full() const { return m_full; }
    SheetCells Build() const;

private:
    bool Take(int row, int column, qsizetype textSize);
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    std::vector<Cell> m_cells;
    std::vector<SheetCells::Place> m_uncalculated;
    int m_top = 0, m_left = 0, m_bottom = 0, m_right = 0; // 0: nothing yet
    qint64 m_heldText = 0;
    bool m_full = false;
};
