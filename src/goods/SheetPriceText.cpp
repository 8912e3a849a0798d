#include "goods/SheetPriceText.h"

#include "goods/PriceText.h"

#include <algorithm>
#include <optional>

namespace {

bool IsGroupSpace(QChar c)
{
    return c == QChar(0x0020) || c == QChar(0x00A0) || c == QChar(0x2009) || c == QChar(0x202F);
}

bool AllDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// The whole part without its grouping: "1 234" or "1.234.567" (with `group`
// given) to digits; empty when a group is malformed.
std::optional<QString> UngroupedWhole(QStringView whole, QChar group)
{
    QString digits;
    qsizetype groupStart = 0;
    bool grouped = false;
    for (qsizetype i = 0; i <= whole.size(); ++i) {
        const bool end = i == whole.size();
        if (!end && whole.at(i) != group)
            continue;
        const QStringView piece = whole.mid(groupStart, i - groupStart);
        if (!AllDigits(piece))
            return std::nullopt;
        if (grouped || !end) {
            // "1 234": the first group one to three digits, every later one three.
            const bool first = groupStart == 0;
            if (first ? piece.isEmpty() || piece.size() > 3 : piece.size() != 3)
                return std::nullopt;
            grouped = true;
        }
        digits += piece;
        groupStart = i + 1;
    }
    return digits;
}

} // namespace

SheetPrice ReadSheetPrice(const QString &cell, QChar separator)
{
    SheetPrice price;
    QString text = cell.trimmed();
    if (text.isEmpty()) {
        price.kind = SheetPrice::Kind::Price;
        price.text = QStringLiteral("0") + separator + QStringLiteral("00");
        return price;
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);

    const qsizetype points = text.count(QLatin1Char('.'));
    const qsizetype commas = text.count(QLatin1Char(','));
    bool spaces = false;
    for (QChar c : std::as_const(text)) {
        if (IsGroupSpace(c))
            spaces = true;
    }
    // Which mark separates decimals and which groups digits.
    QChar decimal, group;
    if (points > 0 && commas > 0) {
        decimal = text.lastIndexOf(QLatin1Char('.')) > text.lastIndexOf(QLatin1Char(','))
                      ? QLatin1Char('.')
                      : QLatin1Char(',');
        group = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    } else if (points + commas == 1) {
        decimal = points ? QLatin1Char('.') : QLatin1Char(',');
    } else if (points + commas > 1) {
        group = points ? QLatin1Char('.') : QLatin1Char(',');
    }
    if (spaces) {
        // One way of grouping in a number: "1 234.567,5" is no price.
        if (!group.isNull())
            return price;
        group = QLatin1Char(' ');
        for (QChar &c : text) {
            if (IsGroupSpace(c))
                c = group;
        }
    }

    const qsizetype at = decimal.isNull() ? -1 : text.lastIndexOf(decimal);
    const QStringView whole = at < 0 ? QStringView(text) : QStringView(text).left(at);
    const QStringView fraction = at < 0 ? QStringView() : QStringView(text).mid(at + 1);
    if (!AllDigits(fraction))
        return price;
    const std::optional<QString> digits =
        group.isNull()
            ? (AllDigits(whole) ? std::optional<QString>(whole.toString()) : std::nullopt)
            : UngroupedWhole(whole, group);
    if (!digits || (digits->isEmpty() && fraction.isEmpty()))
        return price;

    QString plain = *digits;
    if (at >= 0)
        plain += QLatin1Char('.') + fraction.toString();
    const bool zero = std::all_of(plain.cbegin(), plain.cend(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('.');
    });
    const std::optional<QString> normalized = NormalizePriceText(plain, separator);
    if ((negative && !zero) || !normalized) {
        price.kind = SheetPrice::Kind::OutOfRange;
        return price;
    }
    price.kind = SheetPrice::Kind::Price;
    price.text = *normalized;
    return price;
}
