#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

// How a spreadsheet cell reads as text on import: a number in plain decimal
// with at most 15 significant digits and the locale's separator, a date as
// the locale's short date.

// 318.5 -> "318,5" (comma locale); 1e20 -> "100000000000000000000";
// 0.1 + 0.2 -> "0,3"; whole numbers without a fraction part.
QString NumberCellText(double value, QChar decimalSeparator);

// A date serial number of the workbook's date system as the short date of
// the locale, followed by " hh:mm:ss" when it has a time of day.
QString DateSerialCellText(double serial, bool date1904, const QLocale &locale);

// The same for a date already split into its parts (the .xls reader's form).
QString DateTimeCellText(const QDate &date, const QTime &time, bool hasTime, const QLocale &locale);

// True for the built-in date formats (14 to 22, 45 to 47) and for a custom
// format code that uses date or time letters outside quotes and brackets.
bool IsDateNumberFormat(int formatId, const QString &formatCode);
