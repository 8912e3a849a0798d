#pragma once

#include "goods/SheetReadResult.h"

#include <QString>

// The texts the goods import shows. Every message ends by saying that the
// catalogue was left as it was, because it always is.
namespace GoodsImportTexts {

QString Caption();
QString FileDialogTitle();
QString FileDialogFilter();
// The same for a CSV file.
QString CsvCaption();
QString CsvFileDialogTitle();
QString CsvFileDialogFilter();
// Caption() or CsvCaption(), by the file's name.
QString CaptionFor(const QString &path);

QString ReadFailed(SheetReadError error, const QString &path);
QString TooFewColumns(const QString &path, int columns);
// row and column as the spreadsheet shows them (12, 4 -> "Строка 12, столбец D").
QString PluExhausted(int row, int column);
QString PriceOutOfRange(int row, int column, const QString &cellText);
QString PriceNotNumber(int row, int column, const QString &cellText);
QString FormulaWithoutResult(int row, int column);
// The row and column as the file names them ("2147483647", "XFE").
QString CellOutsideSheet(const QString &row, const QString &column);
QString WriteFailed(const QString &databaseError);
// CSV files: a quote out of place, and bytes that are no character of encoding.
QString StrayQuote(int row, int column);
QString BadCharacter(int row, int column, const QString &encoding);

} // namespace GoodsImportTexts
