#pragma once

#include "goods/SheetCells.h"

#include <QString>

// What a spreadsheet reader could make of a file.
enum class SheetReadError {
    None,
    Unreadable,    // missing, a folder, no permission
    Damaged,       // not a workbook, or a broken one
    Encrypted,     // protected with a password
    ReaderMissing, // the .xls reader program is missing or does not start
    OutsideSheet,  // a cell past row 1048576 or column XFD, which no sheet has
    // CSV files only:
    NotText,      // holds NUL bytes: a binary file, whatever its name says
    TooLarge,     // larger than a CSV file of goods can sensibly be
    StrayQuote,   // a quote where the CSV rules allow none, or one never closed
    BadCharacter, // bytes that are no character in the file's encoding
};

struct SheetReadResult
{
    SheetReadError error = SheetReadError::None;
    // The reader's own words about the fault, for the log.
    QString detail;
    SheetCells sheet;
    // For OutsideSheet: the cell's row and column as the file gives them.
    QString placeRow;
    QString placeColumn;
    // For StrayQuote and BadCharacter: the cell, 1-based, records counted as rows.
    int faultRow = 0;
    int faultColumn = 0;
    // For BadCharacter: the encoding the file was read in ("UTF-8").
    QString textEncoding;

    bool Ok() const { return error == SheetReadError::None; }
    static SheetReadResult Failure(SheetReadError error, const QString &detail)
    {
        SheetReadResult result;
        result.error = error;
        result.detail = detail;
        return result;
    }
};
