#pragma once

#include <QString>
#include <QVector>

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
    // One list per row of the range, each as long as that row's last cell
    // (a far-off cell costs one long row, not a whole rectangle).
    QVector<QVector<QString>> rows;
    // Formula cells saved without their result, as the spreadsheet counts
    // rows and columns (from 1), in row order; their text is empty.
    struct Place
    {
        int row = 0;
        int column = 0;
    };
    QVector<Place> uncalculated;
    // A remark about how the sheet was chosen, empty when it is the active one.
    QString note;

    QString At(int row, int column) const
    {
        if (row < 0 || column < 0 || row >= rows.size() || column >= rows.at(row).size())
            return {};
        return rows.at(row).at(column);
    }
};

// The column letters of a 1-based column number: 1 is "A", 27 is "AA".
QString ColumnLetters(int column);
