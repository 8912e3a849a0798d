#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// A price cell of an imported sheet read as the number it shows.
struct SheetPrice
{
    enum class Kind {
        Price,      // text holds the price ready for storage
        NotNumber,  // not a number, even with digit grouping taken out
        OutOfRange, // a number, but negative or above 999999,99
    };
    Kind kind = Kind::NotNumber;
    QString text;
};

// Spaces between digit groups (also no-break and thin spaces) are grouping.
// When both "." and "," occur, the last one is the decimal separator and the
// other groups digits ("1.234,56", "1,234.56"); a single "." or "," is the
// decimal separator. Groups after the first hold three digits, or the text is
// no number. An empty cell is zero. The result then follows the price box's
// rule: `separator` and exactly two decimals, the rest cut ("318,567" is
// 318,56).
SheetPrice ReadSheetPrice(QStringView cell, QChar separator);

// The same in two steps, for a caller that keeps the text elsewhere: the
// kind, and for a price the digits that make its text, views of the cell.
struct SheetPriceDigits
{
    QStringView whole; // with its grouping, which the text leaves out
    QStringView fraction;
    qsizetype count = 0; // digits of the whole part
    qsizetype TextSize() const { return count + 3; }
    void WriteText(QChar separator, QChar *out) const;
};
SheetPrice::Kind ReadSheetPriceDigits(QStringView cell, SheetPriceDigits *price);
