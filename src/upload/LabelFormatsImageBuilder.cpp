/*
 * Turns template rows into label element records and appends them to image 06, main templates
 * first and then totals, with one running number starting at 1. Barcode layouts get the barcode
 * prefix digits written in before the value is encoded in the host code page.
 */
#include "upload/LabelFormatsImageBuilder.h"

#include "labels/AnsiCodePage.h"
#include "labels/LabelFormatRecord.h"
#include "labels/TemplateRow.h"
#include "upload/ImageBuffer.h"

namespace {

// The digit a "P" token's second character asks for: "1" units, "2" tens.
QString PrefixToken(QChar which, int prefix)
{
    int digit = 0;
    if (which == QLatin1Char('1'))
        digit = prefix % 10;
    else if (which == QLatin1Char('2'))
        digit = prefix / 10 % 10;
    // For prefix 27, "1" gives "07" and "2" gives "02"; any other character gives "00".
    return QLatin1Char('0') + QString::number(digit);
}

} // namespace

QString RewriteBarcodePattern(const QString &layout, int prefix)
{
    // Longer layouts always have the four characters read below.
    if (layout.size() <= 4)
        return layout;
    QString result = layout;
    if (result.at(0) == QLatin1Char('P'))
        result.replace(0, 2, PrefixToken(result.at(1), prefix));
    // This check sees the text after the first rewrite, so "P1P2..." with prefix 27 becomes
    // "0702...".
    if (result.at(2) == QLatin1Char('P'))
        result.replace(2, 2, PrefixToken(result.at(3), prefix));
    return result;
}

LabelFormatRecord MakeLabelFormatRecord(const TemplateRow &row, quint32 number,
                                        const AnsiCodePage &hostCodePage)
{
    LabelFormatRecord record;
    record.number = number;
    record.formatNumber = quint16(row.formatNumber);
    record.printDirection = quint8(row.printDirection);
    record.valueCode = quint8(row.valueCode);
    record.x = quint8(row.x);
    record.y = quint16(row.y);
    record.height = quint8(row.height);
    record.width = quint8(row.width);
    // For the logo element the Scale field carries the row's Width instead of its scale.
    record.scale = quint16(record.valueCode == kLogoValueCode ? row.width : row.scale);
    const QString value = record.valueCode == kEan13ValueCode
                              ? RewriteBarcodePattern(row.value, quint8(row.barcodePrefix))
                              : row.value;
    record.value = hostCodePage.Encode(value);
    return record;
}

int BuildLabelFormatsImage(const std::vector<TemplateRow> &mainTemplates,
                           const std::vector<TemplateRow> &totalTemplates,
                           const AnsiCodePage &hostCodePage, ImageBuffer &image)
{
    image.StartIfEmpty();
    quint32 number = 0;
    for (const std::vector<TemplateRow> *rows : {&mainTemplates, &totalTemplates}) {
        for (const TemplateRow &row : *rows) {
            const LabelFormatRecord record = MakeLabelFormatRecord(row, ++number, hostCodePage);
            // Stops at the first record that cannot be encoded or would not fit; records already
            // appended stay in the image.
            if (!record.Encodable() || !image.Fits(record.EncodedSize()))
                return kLabelFormatsImageFull;
            record.Emit(
                [&image](const uint8_t *bytes, int count) { image.AppendBytes(bytes, count); });
        }
    }
    return kLabelFormatsBuilt;
}
