#include "goods/SheetPriceText.h"

namespace {

bool IsGroupSpace(QChar c)
{
    return c == QChar(0x0020) || c == QChar(0x00A0) || c == QChar(0x2009) || c == QChar(0x202F);
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool AllDigits(QStringView text)
{
    for (QChar c : text) {
        if (!IsDigit(c))
            return false;
    }
    return true;
}

// The whole part's grouping holds: with `group` (a space stands for every
// grouping space), "1 234" or "1.234.567", the first group one to three
// digits and every later one three; without, plain digits. The count of
// its digits.
bool WholeDigits(QStringView whole, QChar group, qsizetype *count)
{
    const auto isGroup = [group](QChar c) {
        return group == QLatin1Char(' ') ? IsGroupSpace(c) : c == group;
    };
    *count = 0;
    qsizetype piece = 0;
    bool grouped = false;
    for (const QChar c : whole) {
        if (IsDigit(c)) {
            ++piece;
            ++*count;
        } else if (!group.isNull() && isGroup(c)) {
            if (grouped ? piece != 3 : piece == 0 || piece > 3)
                return false;
            grouped = true;
            piece = 0;
        } else {
            return false;
        }
    }
    return !grouped || piece == 3;
}

} // namespace

void SheetPriceDigits::WriteText(QChar separator, QChar *out) const
{
    for (const QChar c : whole) {
        if (IsDigit(c))
            *out++ = c;
    }
    *out++ = separator;
    for (qsizetype i = 0; i < 2; ++i)
        *out++ = i < fraction.size() ? fraction.at(i) : QLatin1Char('0');
}

// Read from the cell's characters, nothing allocated: a sheet has a price in
// every row.
SheetPrice::Kind ReadSheetPriceDigits(QStringView cell, SheetPriceDigits *price)
{
    using Kind = SheetPrice::Kind;
    QStringView text = cell.trimmed();
    if (text.isEmpty()) {
        *price = {QStringView(u"0"), QStringView(), 1};
        return Kind::Price;
    }
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text = text.mid(1);

    qsizetype points = 0, commas = 0, lastPoint = -1, lastComma = -1;
    bool spaces = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            ++points;
            lastPoint = i;
        } else if (c == QLatin1Char(',')) {
            ++commas;
            lastComma = i;
        } else if (IsGroupSpace(c)) {
            spaces = true;
        }
    }
    // Which mark separates decimals and which groups digits.
    QChar decimal, group;
    if (points > 0 && commas > 0) {
        decimal = lastPoint > lastComma ? QLatin1Char('.') : QLatin1Char(',');
        group = decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    } else if (points + commas == 1) {
        decimal = points ? QLatin1Char('.') : QLatin1Char(',');
    } else if (points + commas > 1) {
        group = points ? QLatin1Char('.') : QLatin1Char(',');
    }
    if (spaces) {
        // One way of grouping in a number: "1 234.567,5" is no price.
        if (!group.isNull())
            return Kind::NotNumber;
        group = QLatin1Char(' ');
    }

    const qsizetype at = decimal.isNull()              ? -1
                         : decimal == QLatin1Char('.') ? lastPoint
                                                       : lastComma;
    const QStringView whole = at < 0 ? text : text.left(at);
    const QStringView fraction = at < 0 ? QStringView() : text.mid(at + 1);
    qsizetype digits = 0;
    if (!AllDigits(fraction) || !WholeDigits(whole, group, &digits)
        || (digits == 0 && fraction.isEmpty()))
        return Kind::NotNumber;

    // Zero may carry a minus; above 999999 no price may go, whatever its decimals.
    qsizetype significant = 0;
    bool zero = true;
    for (const QChar c : whole) {
        if (!IsDigit(c))
            continue;
        zero = zero && c == QLatin1Char('0');
        if (c != QLatin1Char('0') || significant > 0)
            ++significant;
    }
    for (const QChar c : fraction)
        zero = zero && c == QLatin1Char('0');
    if ((negative && !zero) || significant > 6)
        return Kind::OutOfRange;
    *price = {whole, fraction, digits};
    return Kind::Price;
}

SheetPrice ReadSheetPrice(QStringView cell, QChar separator)
{
    SheetPrice price;
    SheetPriceDigits digits;
    price.kind = ReadSheetPriceDigits(cell, &digits);
    if (price.kind == SheetPrice::Kind::Price) {
        price.text = QString(digits.TextSize(), Qt::Uninitialized);
        digits.WriteText(separator, price.text.data());
    }
    return price;
}
