/*
 * Converts between label number texts and values: a price is read with its first "." or "," as the
 * decimal mark, values are written with two decimals and a chosen mark, and digits are picked out
 * of text. ReadPriceText and SeparatorOf both use FirstSeparator, so they agree on which character
 * is the mark.
 */
#include "labels/LabelNumbers.h"

namespace {
qsizetype FirstSeparator(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('.') || text.at(i) == QLatin1Char(','))
            return i;
    }
    return -1;
}
} // namespace

QString SampleWeightText(const QLocale &locale)
{
    return QString::number(kSampleWeight, 'f', 3).replace(QLatin1Char('.'), locale.decimalPoint());
}

double ReadPriceText(const QString &text, const QLocale &locale)
{
    QString normal = text;
    const qsizetype separator = FirstSeparator(text);
    // Only the first mark is swapped, so "3,50" under a locale whose mark is "." reads as 3.5.
    if (separator >= 0)
        normal.replace(separator, 1, locale.decimalPoint());
    bool ok = false;
    const double value = locale.toDouble(normal, &ok);
    return ok ? value : 0.0;
}

QString TwoDecimals(double value, QChar separator)
{
    return QString::number(value, 'f', 2).replace(QLatin1Char('.'), separator);
}

QChar SeparatorOf(const QString &text, const QLocale &locale)
{
    const qsizetype separator = FirstSeparator(text);
    return separator >= 0 ? text.at(separator) : locale.decimalPoint().at(0);
}

QString DigitsOf(const QString &text)
{
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    return digits;
}
