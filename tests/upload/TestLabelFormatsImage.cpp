/*
 * Checks how the label-format (06) flash image is built from template rows. Each test builds an
 * ImageBuffer with the LabelFormats name and capacity, runs BuildLabelFormatsImage or
 * RewriteBarcodePattern, and compares the bytes with the Hex helper from ImageBytes.h. The
 * LabelFormatRecord codec is tested on its own: encoding, decoding, and rejecting short or
 * inconsistent input. The Windows-1251 AnsiCodePage used by every build is checked to round-trip
 * all 256 bytes.
 */
#include "ImageBytes.h"

#include "labels/AnsiCodePage.h"
#include "labels/LabelFormatRecord.h"
#include "labels/TemplateRow.h"
#include "upload/ImageBuffer.h"
#include "upload/LabelFormatsImageBuilder.h"
#include "upload/ScaleImageId.h"

#include <QtTest>

// Needed so QTest::addColumn<TemplateRow> and QFETCH can carry whole rows in the data-driven
// elementRecord test.
Q_DECLARE_METATYPE(TemplateRow)

namespace {

// Builds a template row field by field. value defaults to a null QString and barcodePrefix to 0,
// so rows without them get an empty value and no prefix.
TemplateRow Row(int formatNumber, int valueCode, int x, int y, int width, int height, int scale,
                const QString &value = QString(), int prefix = 0)
{
    TemplateRow row;
    row.formatNumber = formatNumber;
    row.valueCode = valueCode;
    row.x = x;
    row.y = y;
    row.width = width;
    row.height = height;
    row.scale = scale;
    row.value = value;
    row.barcodePrefix = prefix;
    return row;
}

// A fresh, empty image per build. Its name becomes the first 14 bytes, which elementRecord checks
// as "06PC0000000000" before comparing the records after it.
ImageBuffer LabelFormatsImage()
{
    return ImageBuffer(ScaleImageName(ScaleImageId::LabelFormats),
                       ScaleImageCapacity(ScaleImageId::LabelFormats));
}

// A 26-character barcode layout. Its first two tokens, P2 and P1, are the ones
// RewriteBarcodePattern replaces with digits of the prefix.
const QString kLayout = QStringLiteral("P2P1T5T4T3T2T1W5W4W3W2W1K1");

} // namespace

class TestLabelFormatsImage : public QObject
{
    Q_OBJECT

private slots:
    void elementRecord_data();
    void elementRecord();
    void patternRewrite_data();
    void patternRewrite();
    void mainThenTotalNumberedOn();
    void imageThatWouldPassCapacityStops();
    void valueTooLongForItsLengthStops();
    void hostCodePageRoundTripsEveryByte();
    void codecDecodesWhatItEncodes();
    void codecRejectsBrokenRecords_data();
    void codecRejectsBrokenRecords();
};

void TestLabelFormatsImage::elementRecord_data()
{
    QTest::addColumn<TemplateRow>("row");
    QTest::addColumn<QByteArray>("expected");

    // number, body length 13 + n, FormatNumber, PrintDirection, ValueCode, X,
    // Y (2), Height, Width, Scale (2), n (2), value
    QTest::newRow("header row") << Row(4, 0, 0, 0, 0, 0, 0, QStringLiteral("Э-30/1"))
                                << Hex("01000000 1300 0400 00 00 00 0000 00 00 0000 0600 "
                                       "DD2D33302F31");
    // With value code 121 (0x79) and scale 0, the leading P2P1 becomes 0200 for prefix 20. The
    // value keeps its 26 characters, so n is 0x1A and the body length is 13 + 26 = 39 = 0x27.
    QTest::newRow("barcode with prefix 20")
        << Row(9, 121, 0, 10, 26, 17, 0, kLayout, 20)
        << Hex("01000000 2700 0900 00 79 00 0A00 11 1A 0000 1A00 '0200T5T4T3T2T1W5W4W3W2W1K1'");
    // A prefix of 0 still rewrites the layout, with both tokens becoming 00, rather than leaving
    // P2P1 in place.
    QTest::newRow("barcode with prefix NULL") << Row(9, 121, 0, 10, 26, 17, 0, kLayout, 0)
                                              << Hex("01000000 2700 0900 00 79 00 0A00 11 1A 0000 "
                                                     "1A00 '0000T5T4T3T2T1W5W4W3W2W1K1'");
    // Value code 77 (0x4D) is not a barcode code, so the layout passes through unchanged even
    // though a prefix of 20 is set.
    QTest::newRow("text row with a layout is not rewritten")
        << Row(9, 77, 0, 10, 26, 17, 1, kLayout, 20)
        << Hex("01000000 2700 0900 00 4D 00 0A00 11 1A 0100 1A00 'P2P1T5T4T3T2T1W5W4W3W2W1K1'");
    // 377 is 0x179, and only its low byte 0x79 is compared, so it is treated exactly like 121:
    // same code byte and same rewritten layout.
    QTest::newRow("value code 377 counts as its low byte 121")
        << Row(9, 377, 0, 10, 26, 17, 0, kLayout, 20)
        << Hex("01000000 2700 0900 00 79 00 0A00 11 1A 0000 1A00 '0200T5T4T3T2T1W5W4W3W2W1K1'");
    // For value code 75 (0x4B) the Scale field carries the width, 40 = 0x0028, instead of the
    // row's scale of 10. The three characters become three bytes, and U+00FF becomes 3F because
    // the code page has no byte for it.
    QTest::newRow("logo: Width in the Scale field")
        << Row(9, 75, 49, 35, 40, 4, 10, QString(QChar(0x98)) + QChar(0xFF) + QChar(0x0401))
        << Hex("01000000 1000 0900 00 4B 31 2300 04 28 2800 0300 98 3F A8");
    // 300 is 0x012C. X is one byte, so only 0x2C survives, while Y is stored little-endian as
    // 2C01.
    QTest::newRow("Cyrillic text, X one byte, Y two bytes")
        << Row(9, 77, 300, 300, 25, 4, 5, QStringLiteral("ВЕС"))
        << Hex("01000000 1000 0900 00 4D 2C 2C01 04 19 0500 0300 C2C5D1");
    // With no value, n is 0 and the body length is the bare 13 (0x0D).
    QTest::newRow("element without value") << Row(18, 3, 0, 52, 54, 6, 4)
                                           << Hex("01000000 0D00 1200 00 03 00 3400 06 36 0400 "
                                                  "0000");
}

void TestLabelFormatsImage::elementRecord()
{
    QFETCH(TemplateRow, row);
    QFETCH(QByteArray, expected);
    ImageBuffer image = LabelFormatsImage();
    // Each case passes one main row and no total rows, so the record always gets number 1.
    QCOMPARE(BuildLabelFormatsImage({row}, {}, AnsiCodePage::Windows1251(), image),
             kLabelFormatsBuilt);
    QCOMPARE(image.Bytes().left(14), QByteArray("06PC0000000000"));
    // Both sides are compared as spaced hex, so a mismatch shows which field's bytes differ.
    QCOMPARE(image.Bytes().mid(14).toHex(' '), expected.toHex(' '));
}

void TestLabelFormatsImage::patternRewrite_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<QString>("expected");
    // From these expectations: P2 becomes '0' plus the tens digit of the prefix and P1 becomes '0'
    // plus the units digit; 21 gives 02 and 01.
    QTest::newRow("prefix 20") << kLayout << 20 << QStringLiteral("0200T5T4T3T2T1W5W4W3W2W1K1");
    QTest::newRow("prefix 21") << kLayout << 21 << QStringLiteral("0201T5T4T3T2T1W5W4W3W2W1K1");
    QTest::newRow("prefix 7") << kLayout << 7 << QStringLiteral("0007T5T4T3T2T1W5W4W3W2W1K1");
    // The selector digit picks the digit, not the position: P1 first still yields the units digit,
    // so 34 gives 04 then 03.
    QTest::newRow("units first") << QStringLiteral("P1P2Z4Z3") << 34 << QStringLiteral("0403Z4Z3");
    // A token whose second character is not 1 or 2 becomes 00, while P1 still yields 05 for prefix
    // 25.
    QTest::newRow("unknown digit selector")
        << QStringLiteral("PXP1T5") << 25 << QStringLiteral("0005T5");
    // Only the first two two-character tokens are examined: P2 in second place is rewritten, but
    // P1 in third place stays.
    QTest::newRow("prefix only in the second token")
        << QStringLiteral("T5P2P1W5") << 20 << QStringLiteral("T502P1W5");
    // Any layout longer than four characters is rewritten, even when what follows the tokens is a
    // single character.
    QTest::newRow("five characters") << QStringLiteral("P2P1K") << 20 << QStringLiteral("0200K");
    // An exactly four-character layout is left alone, so a layout made only of the two tokens is
    // never rewritten.
    QTest::newRow("four characters unchanged")
        << QStringLiteral("P2P1") << 20 << QStringLiteral("P2P1");
    QTest::newRow("no prefix tokens") << QStringLiteral("T5T4T3") << 20 << QStringLiteral("T5T4T3");
    // 123 yields tens digit 2 and units digit 3; the hundreds digit is dropped rather than
    // widening either token.
    QTest::newRow("prefix above 99 keeps one digit")
        << kLayout << 123 << QStringLiteral("0203T5T4T3T2T1W5W4W3W2W1K1");
}

void TestLabelFormatsImage::patternRewrite()
{
    QFETCH(QString, layout);
    QFETCH(int, prefix);
    QFETCH(QString, expected);
    QCOMPARE(RewriteBarcodePattern(layout, prefix), expected);
}

void TestLabelFormatsImage::mainThenTotalNumberedOn()
{
    ImageBuffer image = LabelFormatsImage();
    // Two main rows followed by one total row. The expected output shows records numbered 1, 2 and
    // 3 in that order, so numbering runs on from the main rows into the total rows.
    const std::vector<TemplateRow> main = {Row(4, 0, 0, 0, 0, 0, 0, QStringLiteral("A")),
                                           Row(4, 3, 0, 17, 54, 13, 10)};
    const std::vector<TemplateRow> total = {Row(19, 0, 0, 0, 0, 0, 0, QStringLiteral("B"))};
    QCOMPARE(BuildLabelFormatsImage(main, total, AnsiCodePage::Windows1251(), image),
             kLabelFormatsBuilt);
    // Each record keeps its own row's FormatNumber, 4 or 19 (0x13). The second main row has no
    // value, so its body length is 13.
    QCOMPARE(image.Bytes().mid(14).toHex(' '),
             Hex("01000000 0E00 0400 00 00 00 0000 00 00 0000 0100 'A' "
                 "02000000 0D00 0400 00 03 00 1100 0D 36 0A00 0000 "
                 "03000000 0E00 1300 00 00 00 0000 00 00 0000 0100 'B'")
                 .toHex(' '));
}

void TestLabelFormatsImage::imageThatWouldPassCapacityStops()
{
    // 14 + (19 + 50,000) + (19 + 49,949) = 100,001: exactly full.
    const AnsiCodePage page = AnsiCodePage::Windows1251();
    ImageBuffer image = LabelFormatsImage();
    // Each record takes 19 bytes beyond its value: a 4-byte number, a 2-byte length and a 13-byte
    // fixed body.
    std::vector<TemplateRow> rows = {Row(9, 75, 49, 35, 5, 4, 0, QString(50000, QLatin1Char('x'))),
                                     Row(9, 75, 49, 35, 5, 4, 0, QString(49949, QLatin1Char('y')))};
    QCOMPARE(BuildLabelFormatsImage(rows, {}, page, image), kLabelFormatsBuilt);
    QCOMPARE(image.Count(), 100001);

    // One more byte makes the total 100,002, which no longer fits.
    rows.back().value += QLatin1Char('y');
    image.Clear();
    QCOMPARE(BuildLabelFormatsImage(rows, {}, page, image), kLabelFormatsImageFull);
    QCOMPARE(image.Count(), 14 + 19 + 50000); // the first record only, nothing past it
    // Stopping before the record is written means the buffer never records an overrun.
    QVERIFY(!image.Overrun());

    image.Clear();
    // Total rows count against the same capacity as main rows: the same too-big second row passed
    // as a total row also fills the image.
    QCOMPARE(BuildLabelFormatsImage({rows.front()}, rows, page, image), kLabelFormatsImageFull);
}

void TestLabelFormatsImage::valueTooLongForItsLengthStops()
{
    // 70,000 bytes fit the image but not the 16-bit length fields.
    ImageBuffer image = LabelFormatsImage();
    // 70,000 is above 65,535, the largest value a 16-bit n or body length can hold.
    const TemplateRow logo = Row(9, 75, 49, 35, 5, 4, 0, QString(70000, QLatin1Char('x')));
    QCOMPARE(BuildLabelFormatsImage({logo}, {}, AnsiCodePage::Windows1251(), image),
             kLabelFormatsImageFull);
    // Only the 14-byte name remains, so a record that cannot be encoded is not written at all.
    QCOMPARE(image.Count(), 14);
}

void TestLabelFormatsImage::hostCodePageRoundTripsEveryByte()
{
    const AnsiCodePage page = AnsiCodePage::Windows1251();
    QByteArray all;
    // Every byte value 0..255 in order, so the decoded text has one character per byte at the same
    // index.
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QString text = page.Decode(all);
    // Byte 0x98 decodes to U+0098, which is what lets the logo row earlier encode QChar(0x98) back
    // to 98.
    QCOMPARE(text.at(0x98), QChar(0x98));
    QCOMPARE(text.at(0xC0), QChar(0x0410));
    QCOMPARE(text.at(0xB9), QChar(0x2116));
    // Encoding the decoded text gives back all 256 bytes, so no two bytes decode to the same
    // character.
    QCOMPARE(page.Encode(text), all);
    // A character with no byte in the page becomes '?' rather than being dropped.
    QCOMPARE(page.Encode(QStringLiteral("é")), QByteArray("?"));
}

void TestLabelFormatsImage::codecDecodesWhatItEncodes()
{
    LabelFormatRecord first;
    first.number = 0x01020304;
    first.formatNumber = 999;
    first.printDirection = 3;
    first.valueCode = 121;
    first.x = 54;
    first.y = 0x1234;
    first.height = 17;
    first.width = 26;
    first.scale = 0xABCD;
    first.value = "0200T5";
    LabelFormatRecord second;
    second.number = 2;
    QByteArray file;
    first.AppendTo(file);
    second.AppendTo(file);
    // Fields are little-endian: 0x01020304 is written 04030201 and 999 = 0x03E7 is written E703. A
    // default record is 19 bytes of zeros apart from its number and the 13 body length.
    QCOMPARE(file.toHex(' '), Hex("04030201 1300 E703 03 79 36 3412 11 1A CDAB 0600 '0200T5' "
                                  "02000000 0D00 0000 00 00 00 0000 00 00 0000 0000")
                                  .toHex(' '));

    LabelFormatRecord read;
    int consumed = 0;
    QCOMPARE(LabelFormatRecord::Decode(file.constData(), int(file.size()), read, consumed),
             LabelFormatRecord::DecodeResult::Ok);
    // 25 bytes is 4 + 2 + 13 fixed bytes plus the 6-byte value, so decoding stops exactly at the
    // second record.
    QCOMPARE(consumed, 25);
    QCOMPARE(read.number, first.number);
    QCOMPARE(read.formatNumber, first.formatNumber);
    QCOMPARE(read.printDirection, first.printDirection);
    QCOMPARE(read.valueCode, first.valueCode);
    QCOMPARE(read.x, first.x);
    QCOMPARE(read.y, first.y);
    QCOMPARE(read.height, first.height);
    QCOMPARE(read.width, first.width);
    QCOMPARE(read.scale, first.scale);
    QCOMPARE(read.value, first.value);
    QCOMPARE(
        LabelFormatRecord::Decode(file.constData() + 25, int(file.size()) - 25, read, consumed),
        LabelFormatRecord::DecodeResult::Ok);
    QCOMPARE(consumed, 19);
    // A record with n = 0 decodes to an empty value.
    QCOMPARE(read.value, QByteArray());
}

void TestLabelFormatsImage::codecRejectsBrokenRecords_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    // Only 17 bytes are given, ending inside the 2-byte n field, so the 19-byte fixed part is
    // incomplete.
    QTest::newRow("header cut short") << Hex("01000000 0E00 0400 00 00 00 0000 00 00 00")
                                      << int(LabelFormatRecord::DecodeResult::CutShort);
    // n says 2 value bytes follow but only one is present.
    QTest::newRow("value cut short") << Hex("01000000 0F00 0400 00 00 00 0000 00 00 0000 0200 41")
                                     << int(LabelFormatRecord::DecodeResult::CutShort);
    // The body length is 15 (0x0F), but n = 1 implies 13 + 1 = 14, so the record is inconsistent
    // even though every byte is present.
    QTest::newRow("body length not 13 + n")
        << Hex("01000000 0F00 0400 00 00 00 0000 00 00 0000 0100 41 42")
        << int(LabelFormatRecord::DecodeResult::LengthMismatch);
}

void TestLabelFormatsImage::codecRejectsBrokenRecords()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    LabelFormatRecord read;
    int consumed = -1;
    QCOMPARE(int(LabelFormatRecord::Decode(bytes.constData(), int(bytes.size()), read, consumed)),
             result);
    // consumed starts at -1 and must come back as 0, so a failed decode reports that nothing was
    // taken.
    QCOMPARE(consumed, 0);
}

QTEST_GUILESS_MAIN(TestLabelFormatsImage)
#include "TestLabelFormatsImage.moc"
