/*
 * Writes one project goods row as a record of the goods image and, when the row has a PLU or
 * barcode, a record of the key index image. DescribeFixedPart first decides which optional fields
 * the row carries, which gives the two flag bytes and the fixed part's length. BuildGoodsRecord
 * then checks the room in both images, and writes the header, the flagged fields in flag order,
 * and the name and ingredients, each after its length. The flag bits and field sizes are the ones
 * GoodsImageDecoder reads back, so a change here needs the same change there.
 */
#include "upload/GoodsImageBuilder.h"

#include "upload/GoodsRow.h"
#include "upload/ImageBuffer.h"
#include "upload/ScaleText.h"

#include <algorithm>

namespace {

// A goods record is started only below these sizes: the goods image keeps a
// margin of 2,000 bytes, its key index room for one more record.
constexpr int kGoodsStopAt = 1701936;
constexpr int kIndexStopAt = 503758;
constexpr int kIndexRecordSize = 25;
constexpr int kCodeMaxBytes = 15;
const QDateTime kZeroDate(QDate(1899, 12, 30), QTime(0, 0));

bool UnitPresent(const QString &unit)
{
    // A unit of "0" or of five spaces counts as no unit, as an empty one does.
    return !unit.isEmpty() && unit != QLatin1String("0") && unit != QLatin1String("     ");
}

quint32 ShelfLifeMinutes(const QString &shelfLife)
{
    bool ok = false;
    const qint64 days = shelfLife.toInt(&ok);
    // Days as text become minutes, "3" giving 4320; a text that is not a whole number gives 0,
    // which drops the field.
    return ok ? quint32(days * 1440) : 0;
}

quint8 LabelNumberByte(const std::optional<qint64> &number)
{
    // A missing label number is written as 1.
    return quint8(number.value_or(1));
}

bool HasBestBefore(const QDateTime &date)
{
    // A date at or before the zero date counts as none.
    return date.isValid() && date > kZeroDate;
}

qint64 IndexKey(const GoodsRow &row)
{
    if (row.goodsTypeId == 0)
        return row.plu;
    bool ok = false;
    const qint64 number = row.barcode.toLongLong(&ok);
    // A barcode toLongLong cannot read, such as one with letters or too many digits, gives key 0.
    return ok ? number : 0;
}

// Size of the optional fields that the row carries, and the flag bytes.
struct FixedPart
{
    // The 4 here and the 5 that BuildGoodsRecord adds count the record's five lead bytes and the
    // two 2-byte text lengths.
    int length = 4;
    quint8 flags0 = 0;
    quint8 flags1 = 0;
    int codeBytes = 0;
    bool unit = false, price = false, tare = false, unitWeight = false, labels = false,
         addition = false, alignment = false, bestBefore = false, shelfLife = false, prefix = false;
    quint32 priceValue = 0;
    quint32 shelfLifeMinutes = 0;
};

FixedPart DescribeFixedPart(const GoodsRow &row)
{
    FixedPart part;
    // The code is cut to 15 characters, so its length fits the low four bits of flags0, where the
    // decoder reads it.
    part.codeBytes = int(std::min<qsizetype>(row.code.size(), kCodeMaxBytes));
    part.flags0 = quint8(part.codeBytes);
    part.length += part.codeBytes;
    part.unit = UnitPresent(row.basicUnit);
    part.priceValue = PriceDigitsValue(row.price);
    part.price = part.priceValue != 0;
    part.tare = row.tareWeight != 0;
    part.unitWeight = row.unitWeight != 0;
    // Label numbers are written unless both are 0; a missing number counts as 1.
    part.labels =
        row.mainLabelFormatNumber.value_or(1) != 0 || row.totalLabelFormatNumber.value_or(1) != 0;
    part.addition = row.additionPercent != 0;
    part.alignment = row.nameTextAlignmentId != 0;
    part.bestBefore = HasBestBefore(row.bestBefore);
    part.shelfLifeMinutes = ShelfLifeMinutes(row.shelfLife);
    part.shelfLife = part.shelfLifeMinutes != 0;
    // Only the low byte of the prefix counts, as only that byte is written.
    part.prefix = quint8(row.barcodePrefix) != 0;

    part.flags0 |= (part.unit ? 0x10 : 0) | (part.price ? 0x20 : 0) | (part.tare ? 0x40 : 0)
                   | (part.unitWeight ? 0x80 : 0);
    // Bits 0x01 and 0x40 are set for every row: 0x40 stands for the 4-byte certification field
    // written each time, while 0x01 adds no field.
    part.flags1 = 0x01 | (part.labels ? 0x02 : 0) | (part.addition ? 0x04 : 0)
                  | (part.alignment ? 0x08 : 0) | (part.bestBefore ? 0x10 : 0)
                  | (part.shelfLife ? 0x20 : 0) | 0x40 | (part.prefix ? 0x80 : 0);
    // For a 3-byte code with unit and price, and both label numbers 0: 4 + 3 + 5 + 4 + 1 + 4 = 21.
    part.length += (part.unit ? 5 : 0) + (part.price ? 4 : 0) + (part.tare ? 4 : 0)
                   + (part.unitWeight ? 4 : 0) + 1 + (part.labels ? 2 : 0) + (part.addition ? 1 : 0)
                   + (part.alignment ? 1 : 0) + (part.bestBefore ? 6 : 0) + (part.shelfLife ? 4 : 0)
                   + 4 + (part.prefix ? 1 : 0);
    return part;
}

void AppendIndexRecord(const GoodsRow &row, const ScaleCharTable &table, ImageBuffer &index)
{
    // Record numbers count the records already there after the 14-byte image name, so the first
    // record gets 1.
    index.AppendU32(quint32((index.Count() - 14) / kIndexRecordSize + 1));
    index.AppendU16(19);
    const quint64 key = quint64(IndexKey(row));
    // The key goes out as six little-endian bytes, which the decoder reads back as 4 + 2.
    for (int shift = 0; shift < 48; shift += 8)
        index.AppendByte(quint8(key >> shift));
    index.AppendU32(quint32(row.id));
    AppendScaleField(index, table, row.basicUnit, 5);
    index.AppendU32(1000);
}

} // namespace

quint32 PriceDigitsValue(const QString &price)
{
    quint32 value = 0;
    // Every non-digit is dropped, so "1 234,5" gives 12345.
    for (const QChar c : price) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = value * 10 + quint32(c.unicode() - '0');
    }
    return value;
}

int BuildGoodsRecord(const GoodsRow *row, const ScaleCharTable &table, ImageBuffer &goods,
                     ImageBuffer &index)
{
    // An empty goods image means a new build, so the index is cleared and started with it.
    if (goods.Count() == 0) {
        goods.StartIfEmpty();
        index.Clear();
        index.StartIfEmpty();
    }
    // Checked before the row, so a null row still leaves both images started.
    if (goods.Count() >= kGoodsStopAt || index.Count() >= kIndexStopAt)
        return kGoodsImageFull;
    if (!row || row->id == 0)
        return kGoodsRowWithoutId;

    const FixedPart part = DescribeFixedPart(*row);
    const int nameLength = ScaleTextLength(row->name);
    const int ingredientsLength = ScaleTextLength(row->ingredients);
    const int bodyLength = part.length + 5 + nameLength + ingredientsLength;
    // A row with neither PLU nor barcode gets a goods record but no index record.
    const bool indexed = row->plu != 0 || !row->barcode.isEmpty();
    // The margin above can be overrun by long texts: the record must fit whole.
    if (!goods.Fits(6 + bodyLength) || (indexed && !index.Fits(kIndexRecordSize)))
        return kGoodsImageFull;

    goods.AppendU32(quint32(row->id));
    goods.AppendU16(quint32(bodyLength));
    goods.AppendByte(quint8(part.length));
    goods.AppendByte(part.flags0);
    goods.AppendByte(part.flags1);
    // Two zero bytes close the record's five lead bytes.
    goods.AppendByte(0);
    goods.AppendByte(0);

    if (part.codeBytes > 0)
        AppendScaleText(goods, table, row->code.left(part.codeBytes));
    if (part.unit)
        AppendScaleField(goods, table, row->basicUnit, 5);
    if (part.price)
        goods.AppendU32(part.priceValue);
    if (part.tare)
        goods.AppendU32(quint32(row->tareWeight));
    if (part.unitWeight)
        goods.AppendU32(quint32(row->unitWeight));
    // The goods type is written for every row, matching the 1 counted for it in the fixed length.
    goods.AppendByte(quint8(row->goodsTypeId));
    if (part.labels) {
        goods.AppendByte(LabelNumberByte(row->mainLabelFormatNumber));
        goods.AppendByte(LabelNumberByte(row->totalLabelFormatNumber));
    }
    if (part.addition)
        goods.AppendByte(quint8(row->additionPercent));
    if (part.alignment)
        goods.AppendByte(quint8(row->nameTextAlignmentId));
    if (part.bestBefore) {
        const QDate date = row->bestBefore.date();
        const QTime time = row->bestBefore.time();
        goods.AppendByte(quint8(date.year() % 100));
        goods.AppendByte(quint8(date.month()));
        goods.AppendByte(quint8(date.day()));
        goods.AppendByte(quint8(time.hour()));
        goods.AppendByte(quint8(time.minute()));
        goods.AppendByte(quint8(time.second()));
    }
    if (part.shelfLife)
        goods.AppendU32(part.shelfLifeMinutes);
    // Written for every row as a 4-byte field, which flag 0x40 announces.
    AppendScaleField(goods, table, row->certificationCode, 4);
    if (part.prefix)
        goods.AppendByte(quint8(row->barcodePrefix));

    // Each text follows its scale byte length from ScaleTextLength, the same lengths counted in
    // bodyLength above.
    goods.AppendU16(quint32(nameLength));
    AppendScaleText(goods, table, row->name);
    goods.AppendU16(quint32(ingredientsLength));
    AppendScaleText(goods, table, row->ingredients);

    // The index record goes last, only once the goods record is whole.
    if (indexed)
        AppendIndexRecord(*row, table, index);
    return kGoodsRecordAdded;
}
