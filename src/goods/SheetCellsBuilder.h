#pragma once

#include "goods/SheetCells.h"

#include <QString>
#include <vector>

// Collects the cells a reader finds, in any order, and cuts out the used range.
class SheetCellsBuilder
{
public:
    // row and column from 1; an empty text is no value and is not kept.
    void Add(int row, int column, const QString &text);
    // A formula cell without a saved result: part of the used range, no text.
    void AddUncalculated(int row, int column);
    SheetCells Build() const;

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    std::vector<Cell> m_cells;
    std::vector<SheetCells::Place> m_uncalculated;
};
