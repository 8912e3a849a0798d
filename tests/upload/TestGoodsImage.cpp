/*
 * Checks byte by byte what BuildGoodsRecord writes for one row into the goods image and the index
 * image. It also covers how rows without an id or a key are handled, how index numbers run across
 * records, where long texts are cut, when either image refuses a further record for capacity, and
 * what PriceDigitsValue yields. Each case builds a row from BaseRow and applies a Change lambda.
 * The row is then added to fresh Images buffers, and the bytes after the 14-byte image name are
 * compared with a Hex expectation.
 */
#include "ImageBytes.h"

#include "app/ScaleLanguage.h"
#include "upload/GoodsImageBuilder.h"
#include "upload/GoodsRow.h"
#include "upload/ImageBuffer.h"
#include "upload/ScaleImageId.h"

#include <QtTest>

#include <functional>

Q_DECLARE_METATYPE(std::function<void(GoodsRow &)>)

namespace {

using Change = std::function<void(GoodsRow &)>;

// Each image opens with these 14 characters, which is why record offsets throughout start at 14.
const char kGoodsName[] = "01PC0000000000";
const char kIndexName[] = "05PC0000000000";

// ID/PLU 1, Code "1", name "Сыр", everything else empty, both label numbers 0.
GoodsRow BaseRow()
{
    GoodsRow row;
    row.id = 1;
    row.plu = 1;
    row.code = QStringLiteral("1");
    row.name = QStringLiteral("Сыр");
    // Barcode "0" lets a row with PLU 0 still get index key 0.
    row.barcode = QStringLiteral("0");
    row.mainLabelFormatNumber = 0;
    row.totalLabelFormatNumber = 0;
    return row;
}

// Each test gets fresh buffers sized by their capacities. Add returns BuildGoodsRecord's status,
// either kGoodsRecordAdded or kGoodsRowWithoutId.
struct Images
{
    ImageBuffer goods{ScaleImageName(ScaleImageId::Goods), ScaleImageCapacity(ScaleImageId::Goods)};
    ImageBuffer index{ScaleImageName(ScaleImageId::GoodsIndex),
                      ScaleImageCapacity(ScaleImageId::GoodsIndex)};
    ScaleCharTable table;

    int Add(const GoodsRow &row) { return BuildGoodsRecord(&row, table, goods, index); }
    // The record bytes with the 14-byte image name dropped.
    QByteArray GoodsRecords() const { return goods.Bytes().mid(14); }
    QByteArray IndexRecords() const { return index.Bytes().mid(14); }
};

} // namespace

class TestGoodsImage : public QObject
{
    Q_OBJECT

private slots:
    void goodsRecord_data();
    void goodsRecord();
    void indexRecord_data();
    void indexRecord();
    void emptyTableGivesNamesOnly();
    void rowWithoutIdIsSkipped();
    void imagesStartAfreshWhenGoodsImageEmptied();
    void indexNumbersRunOn();
    void longTextsAreCutAtConversionBuffer();
    void recordThatWouldPassCapacityIsNotStarted();
    void indexImageMarginStopsGoods();
    void priceDigits_data();
    void priceDigits();
};

void TestGoodsImage::goodsRecord_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QByteArray>("expected");

    // Base: FixedPartLength 4 + code 1 + type 1 + certification 4 = 10; body 10 + 5 + 3.
    QTest::newRow("base") << Change([](GoodsRow &) {})
                          << Hex("01000000 1200 0A 01 41 00 00 31 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("price 318,00") << Change([](GoodsRow &r) {
        r.price = QStringLiteral("318,00");
    }) << Hex("01000000 1600 0E 21 41 00 00 31 387C0000 00 20202020 0300 D1FBF0 0000");
    // A zero price gives the same bytes as the base, so it is written as absent.
    QTest::newRow("price 0,00 absent")
        << Change([](GoodsRow &r) { r.price = QStringLiteral("0,00"); })
        << Hex("01000000 1200 0A 01 41 00 00 31 00 20202020 0300 D1FBF0 0000");
    // A price with no digits is likewise absent.
    QTest::newRow("price without digits absent")
        << Change([](GoodsRow &r) { r.price = QStringLiteral("руб"); })
        << Hex("01000000 1200 0A 01 41 00 00 31 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("shelf life 90")
        << Change([](GoodsRow &r) { r.shelfLife = QStringLiteral("90"); })
        << Hex("01000000 1600 0E 01 61 00 00 31 00 40FA0100 20202020 0300 D1FBF0 0000");
    QTest::newRow("shelf life not a number absent")
        << Change([](GoodsRow &r) { r.shelfLife = QStringLiteral("9 дней"); })
        << Hex("01000000 1200 0A 01 41 00 00 31 00 20202020 0300 D1FBF0 0000");
    // The code is cut to its first 15 characters.
    QTest::newRow("code of 20 characters")
        << Change([](GoodsRow &r) { r.code = QStringLiteral("12345678901234567890"); })
        << Hex("01000000 2000 18 0F 41 00 00 '123456789012345' 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("empty code") << Change([](GoodsRow &r) { r.code.clear(); })
                                << Hex("01000000 1100 09 00 41 00 00 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("label numbers NULL") << Change([](GoodsRow &r) {
        r.mainLabelFormatNumber.reset();
        r.totalLabelFormatNumber.reset();
    }) << Hex("01000000 1400 0C 01 43 00 00 31 00 0101 20202020 0300 D1FBF0 0000");
    QTest::newRow("label numbers -1 and 5") << Change([](GoodsRow &r) {
        r.mainLabelFormatNumber = -1;
        r.totalLabelFormatNumber = 5;
    }) << Hex("01000000 1400 0C 01 43 00 00 31 00 FF05 20202020 0300 D1FBF0 0000");
    // A main label of 0 is written as a value once the total label is set.
    QTest::newRow("label numbers 0 and 5")
        << Change([](GoodsRow &r) { r.totalLabelFormatNumber = 5; })
        << Hex("01000000 1400 0C 01 43 00 00 31 00 0005 20202020 0300 D1FBF0 0000");
    QTest::newRow("label numbers 5 and NULL") << Change([](GoodsRow &r) {
        r.mainLabelFormatNumber = 5;
        r.totalLabelFormatNumber.reset();
    }) << Hex("01000000 1400 0C 01 43 00 00 31 00 0501 20202020 0300 D1FBF0 0000");
    QTest::newRow("unit кг") << Change([](GoodsRow &r) {
        r.basicUnit = QStringLiteral("кг");
    }) << Hex("01000000 1700 0F 11 41 00 00 31 EAE3202020 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("unit of 7 characters cut to 5")
        << Change([](GoodsRow &r) { r.basicUnit = QStringLiteral("abcdefg"); })
        << Hex("01000000 1700 0F 11 41 00 00 31 'abcde' 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("unit 0 absent")
        << Change([](GoodsRow &r) { r.basicUnit = QStringLiteral("0"); })
        << Hex("01000000 1200 0A 01 41 00 00 31 00 20202020 0300 D1FBF0 0000");
    // A unit of spaces alone counts as absent, like the unit "0".
    QTest::newRow("unit of five spaces absent")
        << Change([](GoodsRow &r) { r.basicUnit = QStringLiteral("     "); })
        << Hex("01000000 1200 0A 01 41 00 00 31 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("certification РСТ, prefix 21") << Change([](GoodsRow &r) {
        r.certificationCode = QStringLiteral("РСТ");
        r.barcodePrefix = 21;
    }) << Hex("01000000 1300 0B 01 C1 00 00 31 00 D0D1D220 15 0300 D1FBF0 0000");
    // Only the low byte of the prefix counts, and zero there means absent, so the bytes match the
    // base.
    QTest::newRow("prefix 256 has a zero low byte")
        << Change([](GoodsRow &r) { r.barcodePrefix = 256; })
        << Hex("01000000 1200 0A 01 41 00 00 31 00 20202020 0300 D1FBF0 0000");
    QTest::newRow("character outside the table")
        << Change([](GoodsRow &r) { r.name = QStringLiteral("é€"); })
        << Hex("01000000 1100 0A 01 41 00 00 31 00 20202020 0200 0088 0000");
    // Every optional field is set at once, so the expected bytes fix the order in which the fields
    // are written.
    QTest::newRow("every field, in order")
        << Change([](GoodsRow &r) {
               r.basicUnit = QStringLiteral("кг");
               r.price = QStringLiteral("318,00");
               r.tareWeight = 250;
               r.unitWeight = 100;
               r.goodsTypeId = 1;
               r.mainLabelFormatNumber = 4;
               r.totalLabelFormatNumber = 19;
               r.additionPercent = 5;
               r.nameTextAlignmentId = 1;
               r.bestBefore = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
               r.shelfLife = QStringLiteral("90");
               r.certificationCode = QStringLiteral("РСТ");
               r.barcodePrefix = 21;
               r.ingredients = QStringLiteral("Молоко");
           })
        << Hex("01000000 3800 2A F1 FF 00 00 31 EAE3202020 387C0000 FA000000 64000000 01 0413 "
               "05 01 180305 0E0709 40FA0100 D0D1D220 15 0300 D1FBF0 0600 CCEEEBEEEAEE");
}

void TestGoodsImage::goodsRecord()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, expected);
    GoodsRow row = BaseRow();
    change(row);
    Images images;
    // A full row must be added; the row's bytes are then compared in hex with blanks so that
    // failures show the bytes.
    QCOMPARE(images.Add(row), kGoodsRecordAdded);
    QCOMPARE(images.goods.Bytes().left(14), QByteArray(kGoodsName));
    QCOMPARE(images.GoodsRecords().toHex(' '), expected.toHex(' '));
}

void TestGoodsImage::indexRecord_data()
{
    QTest::addColumn<Change>("change");
    // An empty expectation means the row must add a goods record but no index record.
    QTest::addColumn<QByteArray>("expected"); // empty: no index record

    QTest::newRow("type 0, PLU 5")
        << Change([](GoodsRow &r) { r.plu = 5; })
        << Hex("01000000 1300 050000000000 01000000 2020202020 E8030000");
    QTest::newRow("type 1, 13-digit barcode") << Change([](GoodsRow &r) {
        r.goodsTypeId = 1;
        r.barcode = QStringLiteral("4601234567890");
    }) << Hex("01000000 1300 D2B2F34E2F04 01000000 2020202020 E8030000");
    // A barcode that is not a number still gives an index record, with key 0.
    QTest::newRow("type 1, barcode not a number") << Change([](GoodsRow &r) {
        r.goodsTypeId = 1;
        r.barcode = QStringLiteral("46x");
    }) << Hex("01000000 1300 000000000000 01000000 2020202020 E8030000");
    // Unit "0" is dropped from the goods record but carried into the index as written.
    QTest::newRow("unit 0 still carried")
        << Change([](GoodsRow &r) { r.basicUnit = QStringLiteral("0"); })
        << Hex("01000000 1300 010000000000 01000000 3020202020 E8030000");
    QTest::newRow("unit кг") << Change([](GoodsRow &r) { r.basicUnit = QStringLiteral("кг"); })
                             << Hex("01000000 1300 010000000000 01000000 EAE3202020 E8030000");
    // PLU 0 with no barcode gives no key, so no index record is written.
    QTest::newRow("PLU 0, empty barcode: none") << Change([](GoodsRow &r) {
        r.plu = 0;
        r.barcode.clear();
    }) << QByteArray();
    QTest::newRow("PLU 0, barcode 0: key 0")
        << Change([](GoodsRow &r) { r.plu = 0; })
        << Hex("01000000 1300 000000000000 01000000 2020202020 E8030000");
}

void TestGoodsImage::indexRecord()
{
    QFETCH(Change, change);
    QFETCH(QByteArray, expected);
    GoodsRow row = BaseRow();
    change(row);
    Images images;
    QCOMPARE(images.Add(row), kGoodsRecordAdded);
    QCOMPARE(images.index.Bytes().left(14), QByteArray(kIndexName));
    QCOMPARE(images.IndexRecords().toHex(' '), expected.toHex(' '));
}

void TestGoodsImage::emptyTableGivesNamesOnly()
{
    Images images;
    // A null row returns kGoodsRowWithoutId yet still starts both images with their names.
    QCOMPARE(BuildGoodsRecord(nullptr, images.table, images.goods, images.index),
             kGoodsRowWithoutId);
    QCOMPARE(images.goods.Bytes(), QByteArray(kGoodsName));
    QCOMPARE(images.index.Bytes(), QByteArray(kIndexName));
}

void TestGoodsImage::rowWithoutIdIsSkipped()
{
    Images images;
    GoodsRow row = BaseRow();
    row.id = 0;
    // Id 0 is refused and nothing beyond the two names is written; the next row with an id is
    // added normally.
    QCOMPARE(images.Add(row), kGoodsRowWithoutId);
    QCOMPARE(images.goods.Count(), 14);
    QCOMPARE(images.index.Count(), 14);
    row.id = 2;
    QCOMPARE(images.Add(row), kGoodsRecordAdded);
    QCOMPARE(images.GoodsRecords().left(4), Hex("02000000"));
}

void TestGoodsImage::imagesStartAfreshWhenGoodsImageEmptied()
{
    Images images;
    images.Add(BaseRow());
    images.Add(BaseRow());
    QCOMPARE(images.index.Count(), 14 + 2 * 25);
    // Emptying the goods image makes the next Add restart both images from their names and reset
    // both ReadPos values to 0.
    images.goods.Clear();
    images.goods.ReadPos = 99;
    images.index.ReadPos = 99;
    images.Add(BaseRow());
    // The base record is 6 head bytes plus an 18-byte body, 24 bytes in all; only one is left, and
    // the index restarts numbering at 1.
    QCOMPARE(images.goods.Count(), 14 + 6 + 18);
    QCOMPARE(images.index.Count(), 14 + 25);
    QCOMPARE(images.goods.ReadPos, 0);
    QCOMPARE(images.index.ReadPos, 0);
    QCOMPARE(images.IndexRecords().left(4), Hex("01000000"));
}

void TestGoodsImage::indexNumbersRunOn()
{
    Images images;
    GoodsRow row = BaseRow();
    images.Add(row);
    row.id = 2;
    row.plu = 0;
    // A row without a key takes no index number, so the third row gets index number 2.
    row.barcode.clear(); // no index record
    images.Add(row);
    row.id = 3;
    row.plu = 3;
    images.Add(row);
    const QByteArray index = images.IndexRecords();
    QCOMPARE(index.size(), 50);
    QCOMPARE(index.mid(0, 4), Hex("01000000"));
    QCOMPARE(index.mid(25, 4), Hex("02000000"));
    // Offset 12 within an index record holds the goods id, so the second index record points at
    // goods 3.
    QCOMPARE(index.mid(25 + 12, 4), Hex("03000000")); // goods ID of the second record
    // With base records of 24 bytes each, the third goods record starts at byte 48.
    QCOMPARE(images.GoodsRecords().mid(2 * 24, 4), Hex("03000000"));
}

void TestGoodsImage::longTextsAreCutAtConversionBuffer()
{
    Images images;
    GoodsRow row = BaseRow();
    // 2049 characters, one more than the 2048-byte limit, so the final c is dropped.
    row.name = QString(2047, QLatin1Char('a')) + QStringLiteral("bc");
    row.ingredients = QString(3000, QChar(0x0416)); // Ж
    QCOMPARE(images.Add(row), kGoodsRecordAdded);
    const QByteArray record = images.GoodsRecords();
    // body: 10 + 5 + 2048 + 2048
    QCOMPARE(record.left(6), Hex("01000000 0F10"));
    // Offset 17 is the name's length field: the 6-byte head, then the fields before the name in a
    // base row.
    const int nameAt = 6 + 5 + 1 + 1 + 4;
    // The length 2048 is written low byte first.
    QCOMPARE(record.mid(nameAt, 2), Hex("0008"));
    QCOMPARE(record.mid(nameAt + 2, 2048), QByteArray(2047, 'a') + "b");
    QCOMPARE(record.mid(nameAt + 2 + 2048, 2), Hex("0008"));
    // Ж converts to one byte, so 3000 of them are cut to 2048 bytes.
    QCOMPARE(record.mid(nameAt + 4 + 2048), QByteArray(2048, '\xC6'));
}

void TestGoodsImage::recordThatWouldPassCapacityIsNotStarted()
{
    // Each record: 6 + 10 + 5 + 2048 + 2048 = 4117 bytes. After 413 of them the
    // image holds 1,700,335 bytes, below the 1,701,936 margin, yet the 414th
    // would end at 1,704,452, past the 1,703,936 bytes of the image.
    Images images;
    GoodsRow row = BaseRow();
    row.name = QString(2048, QLatin1Char('n'));
    row.ingredients = QString(2048, QLatin1Char('i'));
    int added = 0;
    // Adding stops at the first refusal; the bound only stops a runaway loop.
    while (images.Add(row) == kGoodsRecordAdded) {
        ++added;
        ++row.id;
        QVERIFY(added < 1000);
    }
    QCOMPARE(added, 413);
    QCOMPARE(images.goods.Count(), 1700335);
    QCOMPARE(images.index.Count(), 14 + 413 * 25);
    // The refused record left no partial bytes behind.
    QVERIFY(!images.goods.Overrun());
    // A short record still fits below the margin.
    GoodsRow shortRow = BaseRow();
    shortRow.id = 999;
    // The limit is checked against each record's own size, so a 24-byte record is still added
    // after the large one was refused.
    QCOMPARE(images.Add(shortRow), kGoodsRecordAdded);
    QCOMPARE(images.goods.Count(), 1700335 + 24);
}

void TestGoodsImage::indexImageMarginStopsGoods()
{
    // Image 05 stops once it holds 503,758 bytes or more: 14 + 25 n >= 503,758
    // first holds for n = 20,150.
    Images images;
    GoodsRow row = BaseRow();
    int added = 0;
    while (images.Add(row) == kGoodsRecordAdded) {
        ++added;
        ++row.id;
        QVERIFY(added < 30000);
    }
    QCOMPARE(added, 20150);
    // 14 + 25 × 20150 = 503,764, the first count at or above the margin.
    QCOMPARE(images.index.Count(), 503764);
    // Goods stop at the same row even though the goods image has room: 14 + 20150 × 24 = 483,614
    // bytes.
    QCOMPARE(images.goods.Count(), 14 + 20150 * 24);
}

void TestGoodsImage::priceDigits_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<quint32>("value");
    // Only digits are kept and joined, whatever the separators: "1 200,50 р" gives 120050, "1.5"
    // gives 15, and empty gives 0.
    QTest::newRow("comma") << QStringLiteral("318,00") << 31800u;
    QTest::newRow("point") << QStringLiteral("1.5") << 15u;
    QTest::newRow("spaces and letters") << QStringLiteral("1 200,50 р") << 120050u;
    QTest::newRow("empty") << QString() << 0u;
}

void TestGoodsImage::priceDigits()
{
    QFETCH(QString, price);
    QFETCH(quint32, value);
    QCOMPARE(PriceDigitsValue(price), value);
}

QTEST_GUILESS_MAIN(TestGoodsImage)
#include "TestGoodsImage.moc"
