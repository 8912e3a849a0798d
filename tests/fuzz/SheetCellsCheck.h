#pragma once

#include "goods/SheetCells.h"

#include <algorithm>
#include <cstdlib>

// What every reader's sheet holds to, whatever the file: a used range inside
// the largest sheet, rows in order inside it, no row wider than the kept
// columns, formula cells inside the range. Aborts the fuzz target otherwise.
inline void RequireConsistentSheet(const SheetCells &sheet)
{
    const auto require = [](bool condition) {
        if (!condition)
            abort();
    };
    require(sheet.rowCount >= 0 && sheet.columnCount >= 0);
    require(sheet.rows.size() <= sheet.rowCount);
    require(sheet.rowCount == 0 || (sheet.firstRow >= 1 && sheet.firstColumn >= 1));
    require(sheet.rowCount <= 1048576 && sheet.columnCount <= 16384);
    int previous = -1;
    for (const SheetCells::Row &row : sheet.rows) {
        require(row.index > previous && row.index < sheet.rowCount);
        require(row.cells.size() <= std::min(sheet.columnCount, int(SheetCells::kKeptColumns)));
        previous = row.index;
    }
    for (const SheetCells::Place &place : sheet.uncalculated)
        require(place.row >= sheet.firstRow && place.row < sheet.firstRow + sheet.rowCount
                && place.column >= sheet.firstColumn
                && place.column < sheet.firstColumn + sheet.columnCount);
}
