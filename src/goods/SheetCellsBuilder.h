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
    SheetCells Build() const;

private:
    struct Cell
    {
        int row;
        int column;
        QString text;
    };
    std::vector<Cell> m_cells;
};
