/*
 * Builds a barcode's digits from a layout of letter and position pairs. Each pair names a source
 * (prefix, PLU, code, sample weight, price or cost) and takes its nth digit from the right. The
 * PLU and price come from the panel first. Off the labels page they come from the current good,
 * and on it from the shown sample. Without any of these they fall back to placeholder texts.
 */
#include "labels/BarcodeDigits.h"

#include "labels/LabelNumbers.h"

namespace {
const QString kNoNumber = QStringLiteral("123");
const QString kNoPrice = QStringLiteral("0.00");

bool SampleShown(const LabelValueSources &sources)
{
    // A sample counts only on the labels page with the sample checked and a sample good present.
    return sources.labelsPage && sources.sampleChecked && sources.sampleGood;
}

QString PluText(const LabelValueSources &sources)
{
    if (sources.panel)
        return sources.panel->plu;
    // Off the labels page, a good with an empty PLU gives "0" and no good gives "123".
    if (!sources.labelsPage)
        return sources.currentGood ? (sources.currentGood->plu.isEmpty() ? QStringLiteral("0")
                                                                         : sources.currentGood->plu)
                                   : kNoNumber;
    return SampleShown(sources) ? sources.sampleGood->plu : kNoNumber;
}

QString PriceText(const LabelValueSources &sources)
{
    if (sources.panel)
        return sources.panel->price;
    if (!sources.labelsPage)
        return sources.currentGood && !sources.currentGood->price.isEmpty()
                   ? sources.currentGood->price
                   : kNoPrice;
    return SampleShown(sources) ? sources.sampleGood->price : kNoPrice;
}
} // namespace

QChar DigitFromRight(const QString &text, int n)
{
    // A bad position or a text too short gives '0': "4521" with n = 2 gives '2', "45" with n = 3
    // gives '0'.
    if (n < 1 || n > 9 || text.size() < n)
        return QLatin1Char('0');
    return text.at(text.size() - n);
}

QString BuildBarcodeDigits(const QString &layout, qint64 prefix, const LabelValueSources &sources)
{
    QString digits;
    // Reads two characters per step; a trailing odd character is ignored, so "P2P1T" yields two
    // digits.
    for (qsizetype i = 0; i + 1 < layout.size(); i += 2) {
        const QChar letter = layout.at(i);
        const QChar position = layout.at(i + 1);
        // A non-digit position becomes -1, which DigitFromRight turns into '0'.
        const int n = position >= QLatin1Char('0') && position <= QLatin1Char('9')
                          ? position.digitValue()
                          : -1;
        switch (letter.unicode()) {
        case 'P':
            // The prefix is padded to two digits: with prefix 7, "P2" gives '0' and "P1" gives
            // '7'.
            digits +=
                DigitFromRight(QString::number(prefix).rightJustified(2, QLatin1Char('0')), n);
            break;
        case 'T':
            digits += DigitFromRight(PluText(sources), n);
            break;
        case 'N':
            digits +=
                DigitFromRight(sources.currentGood ? sources.currentGood->code : kNoNumber, n);
            break;
        case 'W':
            digits += DigitFromRight(DigitsOf(SampleWeightText(QLocale::c())), n);
            break;
        case 'Z':
            digits += DigitFromRight(DigitsOf(PriceText(sources)), n);
            break;
        case 'C': {
            // The price is read in the sources' locale, multiplied by the sample weight, then
            // written with two decimals and a '.' before its digits are taken.
            const double cost = kSampleWeight * ReadPriceText(PriceText(sources), sources.locale);
            digits += DigitFromRight(DigitsOf(TwoDecimals(cost, QLatin1Char('.'))), n);
            break;
        }
        case '0':
            // Here the position is the digit itself: "03" adds '3'.
            digits += n >= 0 && n <= 9 ? QChar(u'0' + n) : QChar(u'0');
            break;
        case 'K':
            // 'K' adds no digit, so the result can be shorter than the number of pairs.
            break;
        default:
            digits += QLatin1Char('0');
        }
    }
    return digits;
}
