/*
 * Tests EAN-13 support for labels. DigitFromRight and BuildBarcodeDigits turn a layout string and
 * label values into twelve digits, and Ean13CheckDigit adds the thirteenth. DrawEan13 and
 * Ean13Picture draw the symbol with digit glyphs from the font sheets, which initTestCase loads
 * once from the build's language folder and every drawing test shares. Drawing is checked by pixel
 * positions, by an external zbarimg decode, after a quarter turn, with input that is not twelve
 * digits, and with elements too low for the data bars.
 */
#include "LabelTestSupport.h"

#include "app/ScaleLanguage.h"
#include "labels/BarcodeDigits.h"
#include "labels/Ean13Symbol.h"
#include "labels/FontSheets.h"
#include "labels/LabelCanvas.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A null plu leaves sampleGood unset, which the "no test good" rows rely on; otherwise only the
// PLU and price of the good are filled, beside a fixed first field.
LabelValueSources LabelsPage(bool sample, const QString &plu = QString(),
                             const QString &price = QString())
{
    LabelValueSources sources;
    sources.labelsPage = true;
    sources.sampleChecked = sample;
    if (!plu.isNull())
        sources.sampleGood = GoodValues{QStringLiteral("A1"), plu, {}, {}, price, {}, {}};
    sources.locale = QLocale::c();
    return sources;
}

bool Dark(const QImage &image, int x, int y)
{
    return image.pixel(x, y) != qRgb(255, 255, 255);
}

// Rows of a column that are dark, as [first, last]; {-1, -1} for none.
QPair<int, int> DarkRows(const QImage &image, int column)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (Dark(image, column, y)) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}
} // namespace

class TestEan13 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void digitFromRight_data();
    void digitFromRight();
    void barcodeDigits_data();
    void barcodeDigits();
    void decoderReadsTheBars_data();
    void decoderReadsTheBars();
    void geometry();
    void turned();
    void notTwelveDigitsDrawsNothing_data();
    void notTwelveDigitsDrawsNothing();
    void lowElementDrawsWhatFits();

private:
    FontSheets m_sheets;
    ScaleCharTable m_table;
};

void TestEan13::initTestCase()
{
    QString error;
    QVERIFY2(m_sheets.Refresh(BuiltLanguageFolder(), &error), qPrintable(error));
}

void TestEan13::digitFromRight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // n counts from the right starting at 1: for "26412", n of 1 gives its last character and n of
    // 5 its first.
    QTest::newRow("last") << "26412" << 1 << "2";
    QTest::newRow("fifth") << "26412" << 5 << "2";
    QTest::newRow("second") << "26412" << 2 << "1";
    // Positions the text does not reach, and an n of 0, give '0'.
    QTest::newRow("too short") << "7" << 3 << "0";
    QTest::newRow("empty") << "" << 1 << "0";
    QTest::newRow("n 0") << "26412" << 0 << "0";
    // An n of 10 gives '0' even though the eleven-character text has a tenth character from the
    // right.
    QTest::newRow("n 10") << "12345678901" << 10 << "0";
    // Characters come back as they are, with no check that they are digits.
    QTest::newRow("a letter") << "A1" << 2 << "A";
}

void TestEan13::digitFromRight()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(QString(DigitFromRight(text, n)), expected);
}

void TestEan13::barcodeDigits_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<qint64>("prefix");
    QTest::addColumn<bool>("sample");
    QTest::addColumn<QString>("plu");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("expected");
    // Layouts are letter-position pairs. In usual, P2P1 gives the prefix 21, T5 to T1 give the PLU
    // 26412, W5 to W1 give 02000 and K1 adds nothing, so the result is 212641202000 and the check
    // digit is left to the symbol.
    const QString usual = QStringLiteral("P2P1T5T4T3T2T1W5W4W3W2W1K1");
    QTest::newRow("prefix 21, PLU 26412") << usual << qint64(21) << true << "26412"
                                          << "790,00"
                                          << "212641202000";
    // Short values are padded with zeros on the left: PLU 7 fills T5 to T1 as 00007, and prefix 5
    // fills P2P1 as 05.
    QTest::newRow("PLU 7 gives 00007") << usual << qint64(21) << true << "7"
                                       << "1"
                                       << "210000702000";
    QTest::newRow("prefix 5 gives 05") << usual << qint64(5) << true << "26412"
                                       << "1"
                                       << "052641202000";
    // Without the test good the T digits read 00123, and the N digits give 123 in the same case.
    QTest::newRow("no test good: PLU 123")
        << usual << qint64(21) << false << QString() << QString() << "210012302000";
    // Z digits take the price without its separator: 790,00 becomes 79000, and Z6 to Z1 read
    // 079000.
    QTest::newRow("price digits") << "P2P1Z6Z5Z4Z3Z2Z1W4W3W2W1K1" << qint64(22) << true << "1"
                                  << "790,00"
                                  << "220790002000";
    // C digits come out here as twice the price in hundredths: 790,00 gives 158000 and 12.5 gives
    // 002500, with either a comma or a point as separator.
    QTest::newRow("cost, comma price") << "P2P1C6C5C4C3C2C1W4W3W2W1K1" << qint64(22) << true << "1"
                                       << "790,00"
                                       << "221580002000";
    QTest::newRow("cost, point price") << "P2P1C6C5C4C3C2C1W4W3W2W1K1" << qint64(22) << true << "1"
                                       << "12.5"
                                       << "220025002000";
    QTest::newRow("cost of no test good")
        << "C6C5C4C3C2C1" << qint64(0) << false << QString() << QString() << "000000";
    // A letter 0 copies its position character as a literal, so "01" gives 1 and "03" gives 3, and
    // K1 again adds nothing.
    QTest::newRow("literal zero-letter digits")
        << "0103K1" << qint64(0) << false << QString() << QString() << "13";
    // Unknown letters and position 0 each give '0', and a letter with no position after it gives
    // nothing.
    QTest::newRow("unknown letter")
        << "X5Q1" << qint64(0) << false << QString() << QString() << "00";
    QTest::newRow("position 0") << "T0P0" << qint64(21) << true << "26412"
                                << "1"
                                << "00";
    QTest::newRow("letter as last character")
        << "P2P" << qint64(21) << false << QString() << QString() << "2";
    QTest::newRow("code of no good")
        << "N3N2N1" << qint64(0) << false << QString() << QString() << "123";
    // T digits keep letters that are in the PLU.
    QTest::newRow("PLU with letters") << "T3T2T1" << qint64(0) << true << "1A2"
                                      << "1"
                                      << "1A2";
}

void TestEan13::barcodeDigits()
{
    QFETCH(QString, layout);
    QFETCH(qint64, prefix);
    QFETCH(bool, sample);
    QFETCH(QString, plu);
    QFETCH(QString, price);
    QFETCH(QString, expected);
    QCOMPARE(BuildBarcodeDigits(layout, prefix, LabelsPage(sample, plu, price)), expected);
}

void TestEan13::decoderReadsTheBars_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("4006381333931") << "400638133393"
                                   << "4006381333931";
    QTest::newRow("5901234123457") << "590123412345"
                                   << "5901234123457";
    QTest::newRow("2126412020004") << "212641202000"
                                   << "2126412020004";
    QTest::newRow("0 first, all odd") << "012345678905"
                                      << "0123456789050";
}

// An independent reader decodes what DrawEan13 drew.
void TestEan13::decoderReadsTheBars()
{
    QFETCH(QString, digits);
    QFETCH(QString, symbol);
    // If the decoder is not installed, the test fails instead of being skipped.
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    QVERIFY2(!zbarimg.isEmpty(), "zbarimg (Debian zbar-tools) is missing: run scripts/setup");
    // The check digit must equal the symbol's last digit. For 400638133393 the digits in odd
    // places sum to 20 and those in even places to 23; 20 + 3 × 23 = 89, and 10 − 9 gives 1.
    QCOMPARE(Ean13CheckDigit(digits), symbol.right(1).toInt());

    LabelCanvas canvas(LabelCanvas::kWidth, 240, &m_sheets, &m_table);
    // At 8 pixels per unit, as geometry shows, this 15-unit element is 120 pixels tall.
    DrawEan13(canvas, 5, 5, 15, digits, 0);
    // A scanner wants a quiet zone and some size: the picture enlarged, white around it.
    QImage picture = canvas.Image().scaled(canvas.Width() * 3, canvas.Height() * 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("symbol.png"));
    QVERIFY(picture.save(path));
    QProcess reader;
    // -Sdisable turns every symbology off and -Sean13.enable turns EAN-13 back on; --raw prints
    // only the data, which is trimmed and compared with the thirteen digits.
    reader.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                           QStringLiteral("-Sdisable"), QStringLiteral("-Sean13.enable"), path});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(QString::fromLatin1(reader.readAllStandardOutput()).trimmed(), symbol);
}

// A 10 mm element: data bars 56 pixels, guard bars 80, digits in rows 58 to
// 77, the symbol's lower-left corner at the element's.
void TestEan13::geometry()
{
    // 80 rows are 10 units at 8 pixels each; the 204 columns are a 14-pixel left margin plus 95
    // modules of 2 pixels, with no margin on the right.
    const QImage picture = Ean13Picture(QStringLiteral("212641202000"), 10, *m_sheets.ForScale(4));
    QCOMPARE(picture.size(), QSize(204, 80));
    // Dark guard modules 0, 2, 46, 48, 92 and 94 sit at x = 14 + 2 × module and must be dark in
    // all 80 rows.
    for (int guard : {14, 15, 18, 19, 106, 107, 110, 111, 198, 199, 202, 203})
        QCOMPARE(DarkRows(picture, guard), qMakePair(0, 79));
    // 2 (LGLLGG... first digit 2) then 1 in L: 0011001, modules 2,3 and 6 dark.
    QCOMPARE(DarkRows(picture, 20 + 2 * 2), qMakePair(0, 55));
    // The data bars reach only rows 0 to 55, so rows 56 and 57 stay clear above the digits, and
    // module 0 of the second digit, at x 20, has no ink at all.
    QCOMPARE(DarkRows(picture, 20), qMakePair(-1, -1));
    // Between rows 56 and 79, any ink outside the digit band, rows 58 to 77, must be in a guard
    // column.
    for (int x = 0; x < 204; ++x)
        for (int y = 56; y < 80; ++y)
            if (Dark(picture, x, y) && (y < 58 || y > 77))
                QVERIFY2(QList<int>({14, 15, 18, 19, 106, 107, 110, 111, 198, 199, 202, 203})
                             .contains(x),
                         qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    // The digits are the 12 x 20 cells of the sheet.
    QImage digits = WhiteCanvas(204, 80);
    const QImage sheet = ReadSheet(BuiltLanguageFolder(), QStringLiteral("fonts12x20.bmp"), false);
    const QString all = QStringLiteral("2126412020004");
    // Digit cells are 14 pixels (seven modules) apart from x 22 to 92 and from 114 to 184, 22
    // apart across the centre guard, and the first digit, which has no bars, sits at x 1 in the
    // margin.
    const int columns[] = {1, 22, 36, 50, 64, 78, 92, 114, 128, 142, 156, 170, 184};
    for (int i = 0; i < 13; ++i)
        PutGlyph(digits, sheet, all.at(i).unicode(), 12, 20, columns[i], 58);
    // Three areas are compared in the 20-row band: the first digit with its margin, the second
    // digit and the check digit.
    QCOMPARE(picture.copy(0, 58, 14, 20), digits.copy(0, 58, 14, 20));
    QCOMPARE(picture.copy(22, 58, 12, 20), digits.copy(22, 58, 12, 20));
    QCOMPARE(picture.copy(184, 58, 12, 20), digits.copy(184, 58, 12, 20));

    LabelCanvas canvas(LabelCanvas::kWidth, 320, &m_sheets, &m_table);
    DrawEan13(canvas, 3, 2, 10, QStringLiteral("212641202000"), 0);
    // Position 3, 2 with height 10 lands at x 24, and the symbol's bottom sits 16 rows above the
    // canvas bottom (y counts up), so its top row is 320 − 16 − 80 = 224; nothing else is drawn.
    QCOMPARE(canvas.Image().copy(24, 320 - 16 - 80, 204, 80), picture);
    QCOMPARE(InkOutside(canvas.Image(), QRect(24, 320 - 16 - 80, 204, 80)), 0);
}

void TestEan13::turned()
{
    LabelCanvas canvas(LabelCanvas::kWidth, 320, &m_sheets, &m_table);
    DrawEan13(canvas, 3, 2, 10, QStringLiteral("212641202000"), 1);
    // A quarter turn makes the symbol 80 wide and 204 high and keeps its lower-left corner at the
    // element's, so its top row is 320 − 16 − 204 = 100.
    const QRect area(24, 320 - 16 - 204, 80, 204);
    QCOMPARE(InkOutside(canvas.Image(), area), 0);
    const QImage flat = Ean13Picture(QStringLiteral("212641202000"), 10, *m_sheets.ForScale(4));
    const QImage drawn = canvas.Image().copy(area);
    // Flat pixel (c, r) must appear at (r, 203 − c): the flat top-left corner ends at the area's
    // bottom-left, the same counter-clockwise turn PutGlyph makes.
    for (int c = 0; c < 204; ++c)
        for (int r = 0; r < 80; ++r)
            QCOMPARE(drawn.pixel(r, 203 - c), flat.pixel(c, r));
}

void TestEan13::notTwelveDigitsDrawsNothing_data()
{
    QTest::addColumn<QString>("digits");
    QTest::newRow("11") << "21264120200";
    QTest::newRow("13") << "2126412020004";
    QTest::newRow("a letter") << "21264A202000";
    QTest::newRow("a minus") << "-52641202000";
    QTest::newRow("empty") << "";
}

void TestEan13::notTwelveDigitsDrawsNothing()
{
    QFETCH(QString, digits);
    // Eleven or thirteen digits, a letter, a minus sign and empty text must all leave the canvas
    // white, and Ean13CheckDigit must return -1.
    LabelCanvas canvas(LabelCanvas::kWidth, 240, &m_sheets, &m_table);
    DrawEan13(canvas, 0, 3, 12, digits, 0);
    QCOMPARE(canvas.Image(), WhiteCanvas(LabelCanvas::kWidth, 240));
    QCOMPARE(Ean13CheckDigit(digits), -1);
}

// Under 4 mm the data bars have no room: a 2 mm element shows the guards
// and the lower rows of the digits, nothing else.
void TestEan13::lowElementDrawsWhatFits()
{
    LabelCanvas canvas(LabelCanvas::kWidth, 240, &m_sheets, &m_table);
    // A 2-unit element is 16 pixels tall and covers canvas rows 224 to 239, where the guards fill
    // all 16 rows.
    DrawEan13(canvas, 0, 0, 2, QStringLiteral("212641202000"), 0);
    QImage want = WhiteCanvas(LabelCanvas::kWidth, 240);
    for (int guard : {14, 15, 18, 19, 106, 107, 110, 111, 198, 199, 202, 203})
        for (int y = 224; y < 240; ++y)
            want.setPixel(guard, y, qRgb(0, 0, 0));
    const QImage sheet = ReadSheet(BuiltLanguageFolder(), QStringLiteral("fonts12x20.bmp"), false);
    const QString all = QStringLiteral("2126412020004");
    const int columns[] = {1, 22, 36, 50, 64, 78, 92, 114, 128, 142, 156, 170, 184};
    // The expected digits are the bottom 16 rows of the full 80-row picture. Each glyph starts 6
    // rows above the strip, so glyph rows 6 to 19 fill strip rows 0 to 13, and rows 14 and 15 stay
    // white, like rows 78 and 79 of the full picture.
    QImage symbol = WhiteCanvas(204, 16);
    for (int i = 0; i < 13; ++i)
        PutGlyph(symbol, sheet, all.at(i).unicode(), 12, 20, columns[i], 16 - 22);
    // The digits are ANDed onto the guards, so ink from both stays black.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 204; ++x)
            want.setPixel(x, 224 + y, want.pixel(x, 224 + y) & symbol.pixel(x, y));
    QCOMPARE(canvas.Image(), want);

    LabelCanvas nothing(LabelCanvas::kWidth, 240, &m_sheets, &m_table);
    // A height of 0 draws nothing, not even guards or digits.
    DrawEan13(nothing, 0, 0, 0, QStringLiteral("212641202000"), 0);
    QCOMPARE(nothing.Image(), WhiteCanvas(LabelCanvas::kWidth, 240));
}

QTEST_GUILESS_MAIN(TestEan13)
#include "TestEan13.moc"
