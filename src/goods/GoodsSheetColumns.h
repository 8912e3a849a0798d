#pragma once

#include <QString>

#include <array>

// The seven columns of a goods spreadsheet: what the export writes in the
// title row, at what width, and what the import expects in that order.
struct GoodsSheetColumn
{
    QString title;
    double width; // in the spreadsheet's column-width units
};

const std::array<GoodsSheetColumn, 7> &GoodsSheetColumns();
