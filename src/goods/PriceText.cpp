/*
 * Checks and normalizes a price box's text. Keys are filtered as they are typed, and the finished
 * text gets the locale separator and exactly two decimals. SplitPrice followed by
 * AboveHighestPrice is the final test for both paths, so each rejects anything above 999999,99 by
 * comparing digits rather than converting to a number.
 */
#include "goods/PriceText.h"

#include <QLocale>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSeparatorKey(QChar c)
{
    return c == QLatin1Char(',') || c == QLatin1Char('.');
}

qsizetype FirstSeparator(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsSeparatorKey(text.at(i)))
            return i;
    }
    return -1;
}

struct PriceParts
{
    QString whole;    // digits before the separator
    QString decimals; // digits after it
};

// Digits with at most one `separator` and at least one digit.
std::optional<PriceParts> SplitPrice(const QString &text, QChar separator)
{
    PriceParts parts;
    bool seenSeparator = false;
    for (QChar c : text) {
        if (IsDigit(c))
            (seenSeparator ? parts.decimals : parts.whole) += c;
        else if (c == separator && !seenSeparator)
            seenSeparator = true;
        else
            return std::nullopt;
    }
    if (parts.whole.isEmpty() && parts.decimals.isEmpty())
        return std::nullopt;
    return parts;
}

// Above 999999,99, decided on the digits (no rounding of binary fractions).
bool AboveHighestPrice(const PriceParts &parts)
{
    // Leading zeros are skipped so that the length of the whole part decides: "0001000000" keeps
    // "1000000", which has seven digits and is above the limit.
    qsizetype lead = 0;
    while (lead < parts.whole.size() && parts.whole.at(lead) == QLatin1Char('0'))
        ++lead;
    const QString whole = parts.whole.mid(lead);
    if (whole.size() != 6)
        return whole.size() > 6;
    if (whole != QLatin1String("999999"))
        return false;
    // With a whole part of 999999, only decimals beyond 99 can exceed the limit: "991" has a
    // nonzero third digit and is above, while "9900" is not.
    if (!parts.decimals.startsWith(QLatin1String("99")))
        return false;
    for (qsizetype i = 2; i < parts.decimals.size(); ++i) {
        if (parts.decimals.at(i) != QLatin1Char('0'))
            return true;
    }
    return false;
}

} // namespace

QChar LocaleDecimalSeparator()
{
    // decimalPoint returns a string; only its first unit is used, and a point stands in when the
    // string is empty.
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

std::optional<QString> NormalizePriceText(const QString &boxText, QChar separator)
{
    QString text = boxText.isEmpty() ? QStringLiteral("0") : boxText;
    const qsizetype p = FirstSeparator(text);
    if (p < 0) {
        text += separator;
        text += QStringLiteral("00");
    } else {
        // Only the first separator key is rewritten: "12" becomes "12,00" and "3.456" becomes
        // "3,45". A later point stays and fails SplitPrice, so "1.2.3" is cut to "1,2." and
        // rejected.
        text[p] = separator;
        const qsizetype decimals = text.size() - p - 1;
        if (decimals < 2)
            text += QString(2 - decimals, QLatin1Char('0'));
        else
            text.truncate(p + 3);
    }
    const std::optional<PriceParts> parts = SplitPrice(text, separator);
    if (!parts || AboveHighestPrice(*parts))
        return std::nullopt;
    return text;
}

std::optional<QChar> AcceptPriceKey(const QString &boxText, QChar typed, QChar separator)
{
    const bool backspace = typed == QLatin1Char('\b');
    if (!IsDigit(typed) && !IsSeparatorKey(typed) && !backspace)
        return std::nullopt;
    if (IsSeparatorKey(typed))
        typed = separator;
    // A separator is never accepted as the first character of an empty box.
    if (boxText.isEmpty() && typed == separator)
        return std::nullopt;
    if (!backspace && !boxText.isEmpty()) {
        // The key is judged as if appended at the end, wherever the caret is.
        // Text that does not read as a number counts as too large.
        const std::optional<PriceParts> candidate = SplitPrice(boxText + typed, separator);
        if (!candidate || AboveHighestPrice(*candidate))
            return std::nullopt;
    }
    return typed;
}

QString CutPriceDecimals(const QString &text)
{
    const qsizetype p = FirstSeparator(text);
    // Drops exactly one unit, the last one typed: "12,345" becomes "12,34".
    if (p >= 0 && text.size() - p - 1 > 2)
        return text.left(text.size() - 1);
    return text;
}
