/*
 * Turns spreadsheet cell values into the text an import reads. NumberCellText prints numbers in
 * plain decimal with up to fifteen significant digits. DateSerialCellText maps a workbook date
 * serial to a calendar date under either date system and hands it to DateTimeCellText for locale
 * formatting. IsDateNumberFormat decides from a format's id or code whether a numeric cell holds a
 * date.
 */
#include "goods/CellText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

QString NumberCellText(double value, QChar decimalSeparator)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Comparing with zero also catches -0.0, so it prints "0" rather than "-0".
    if (value == 0)
        return QStringLiteral("0");
    // Whole numbers are most cells of a price list (PLU, days, templates).
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    // Fifteen significant digits, as a spreadsheet keeps them: "d.dddde±x".
    char buffer[64];
    // Precision 14 after the point gives fifteen significant digits. The end pointer stops one
    // byte short of the buffer, leaving room for the terminator written next.
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::scientific, 14);
    *written.ptr = '\0';
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[16];
    int count = 0;
    // Only digits are collected, so the point of "d.ddd" is skipped; the loop stops at 'e',
    // leaving p on the exponent.
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9' && count < int(sizeof digits))
            digits[count++] = *p;
    }
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // Trailing zeros are trimmed, but at least one digit is kept. For 0.1 + 0.2 the digits
    // "300000000000000" become "3".
    while (count > 1 && digits[count - 1] == '0')
        --count;

    QString text;
    text.reserve(count + std::abs(exponent) + 3);
    if (negative)
        text += QLatin1Char('-');
    if (exponent >= 0) {
        // The first exponent+1 digits form the whole part, padded with zeros if there are fewer.
        // For 318.5 the digits are "3185" with exponent 2, giving "318" and then ",5". For 1e20
        // the single digit "1" is followed by twenty zeros.
        const int whole = std::min(count, exponent + 1);
        text += QLatin1String(digits, whole);
        if (whole < exponent + 1)
            text += QString(exponent + 1 - whole, QLatin1Char('0'));
        if (count > whole)
            text += decimalSeparator + QLatin1String(digits + whole, count - whole);
    } else {
        // A negative exponent puts -exponent-1 zeros after the separator. For 0.3 (exponent -1)
        // this gives "0,3"; for 0.00123 (exponent -3, digits "123") it gives "0,00123".
        text += QLatin1Char('0');
        text += decimalSeparator;
        text += QString(-exponent - 1, QLatin1Char('0'));
        text += QLatin1String(digits, count);
    }
    return text;
}

QString DateTimeCellText(const QDate &date, const QTime &time, bool hasTime, const QLocale &locale)
{
    QString text = locale.toString(date, QLocale::ShortFormat);
    if (hasTime)
        text += QLatin1Char(' ') + time.toString(QStringLiteral("hh:mm:ss"));
    return text;
}

QString DateSerialCellText(double serial, bool date1904, const QLocale &locale)
{
    double days = std::floor(serial);
    // The fraction of a day becomes whole seconds, rounded to the nearest one.
    int seconds = int(std::lround((serial - days) * 86400.0));
    // Rounding can reach a full day; serial 5.9999999 gives 86400 seconds, which rolls over to
    // midnight of day 6.
    if (seconds >= 86400) {
        days += 1;
        seconds -= 86400;
    }
    QDate date;
    if (date1904) {
        date = QDate(1904, 1, 1).addDays(qint64(days));
    } else if (days >= 61) {
        date = QDate(1899, 12, 30).addDays(qint64(days));
    } else {
        // Serials below 61 count from 1 January 1900; 60 is the spreadsheet's
        // 29 February 1900, a day that never was, shown as 28 February here.
        date = QDate(1899, 12, 31).addDays(qint64(std::min(days, 59.0)));
    }
    // The time is shown only when the seconds are non-zero, so a serial falling exactly on
    // midnight reads as a date alone.
    return DateTimeCellText(date, QTime(0, 0).addSecs(seconds), seconds != 0, locale);
}

bool IsDateNumberFormat(int formatId, const QString &formatCode)
{
    if ((formatId >= 14 && formatId <= 22) || (formatId >= 45 && formatId <= 47))
        return true;
    // Quoted text and bracketed sections are skipped, because their letters are shown literally or
    // are colours and conditions. So 0 "days" and [Red]0 both stay numbers.
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i);
        if (quoted) {
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (bracket) {
            bracket = c != QLatin1Char(']');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i; // the next character is shown as it is (or is padding)
        } else {
            // Any d, m, y, h or s outside them counts, in either case. So "dd.mm.yyyy" returns
            // true at its first letter, while "0.00" reaches the end and returns false.
            switch (c.toLower().unicode()) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}
