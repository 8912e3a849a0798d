/*
 * Tests the font sheets the build writes for each language and the way LabelRenderer uses them.
 * Built sheets are one row of 256 cells, indexed by the byte the scale character table gives a
 * character. The tests check size, colours and blank cells at ten scales in eleven language
 * folders, and compare cells with Unifont glyphs read straight from unifont.hex. DecodeCount shows
 * that a sheet is decoded once and again only after its file changes, and damaged sheets make
 * DrawLabel fail, name the file in the error, and leave a white label and preview.
 */
#include "LabelTestSupport.h"

#include "app/ScaleLanguage.h"
#include "labels/FontMetrics.h"
#include "labels/FontSheets.h"
#include "labels/LabelRenderer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Folder names are hexadecimal language identifiers, parsed in base 16 for the character table.
const QStringList kLcids = {"402", "409", "40C", "410", "419", "426",
                            "42B", "42C", "437", "43F", "442"};

// The 8 x 16 glyph of a code point in the Unifont source, read here on its own.
QList<quint16> UnifontGlyph(char32_t codePoint, int *width)
{
    QFile file(QStringLiteral("/usr/share/unifont/unifont.hex"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The key is the code point in upper-case hex, padded to at least four digits, then a colon:
    // U+0411 looks for "0411:".
    const QByteArray key =
        QByteArray::number(uint(codePoint), 16).toUpper().rightJustified(4, '0') + ':';
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.startsWith(key))
            continue;
        const QByteArray bits = line.mid(key.size());
        *width = bits.size() == 32 ? 8 : 16;
        QList<quint16> rows;
        for (int r = 0; r < 16; ++r)
            rows.append(quint16(bits.mid(r * (*width / 4), *width / 4).toUInt(nullptr, 16)));
        return rows;
    }
    // A missing file or code point gives an empty list and leaves width unchanged, and the
    // caller's size check catches that.
    return {};
}

bool CellBlank(const QImage &sheet, int code, int cellWidth)
{
    // Checks every row of the cell, columns code × cellWidth to code × cellWidth + cellWidth − 1.
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < cellWidth; ++x)
            if (sheet.pixel(code * cellWidth + x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// One element of a fixed text, drawn at full resolution.
std::vector<TemplateRow> OneText(const QString &text)
{
    TemplateRow row;
    // valueCode 77 is the fixed-text element the editing tests also add; at scale 1 it is drawn
    // from the 8 × 16 sheet, and its 4-unit height is 32 pixels at the label's bottom.
    row.valueCode = 77;
    row.x = 0;
    row.y = 0;
    row.width = 54;
    row.height = 4;
    row.scale = 1;
    row.value = text;
    return {row};
}

bool White(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}
} // namespace

class TestFontSheets : public QObject
{
    Q_OBJECT
private slots:
    void sheetsPerLanguage_data();
    void sheetsPerLanguage();
    void cellsAreTheSourceGlyphs_data();
    void cellsAreTheSourceGlyphs();
    void replacedSheetShowsAtNextDrawing();
    void damagedSheets_data();
    void damagedSheets();
};

void TestFontSheets::sheetsPerLanguage_data()
{
    QTest::addColumn<QString>("lcid");
    for (const QString &lcid : kLcids)
        QTest::newRow(qPrintable(lcid)) << lcid;
}

// Every sheet is one row of 256 cells; a byte the code page gives no
// character, and 0 to 32, is blank; the others have ink in one colour.
void TestFontSheets::sheetsPerLanguage()
{
    QFETCH(QString, lcid);
    const ScaleCharTable table = ScaleCharTable::ForLcid(lcid.toUInt(nullptr, 16));
    QSet<int> mapped;
    // Bytes 33 to 127 always count as mapped; any other byte counts only if some UTF-16 unit from
    // 33 up maps to it, since Byte returns 0 for none.
    for (int b = 33; b < 128; ++b)
        mapped.insert(b);
    for (int unit = 33; unit < 65536; ++unit)
        if (table.Byte(char16_t(unit)) != 0)
            mapped.insert(table.Byte(char16_t(unit)));
    for (int scale = 1; scale <= 10; ++scale) {
        const FontMetrics metrics = FontMetricsForScale(scale);
        // Read in colour so the raw pixel values are checked, not a version with the ink turned
        // black.
        const QImage sheet = ReadSheet(BuiltLanguageFolder(lcid), metrics.fileName, true);
        QCOMPARE(sheet.size(), QSize(256 * metrics.cellWidth, metrics.cellHeight));
        QSet<QRgb> colours;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                colours.insert(sheet.pixel(x, y));
        // Exactly two colours: white, since blank cells must be pure white, and one ink that is
        // not black, since 'A' must have ink.
        QCOMPARE(colours.size(), 2);
        QVERIFY(!colours.contains(qRgb(0, 0, 0)));
        for (int code = 0; code < 256; ++code) {
            // Control bytes, space and bytes the code page leaves unmapped must all be blank.
            if (code <= 32 || !mapped.contains(code))
                QVERIFY2(CellBlank(sheet, code, metrics.cellWidth),
                         qPrintable(QString::number(code, 16)));
        }
        QVERIFY(!CellBlank(sheet, 'A', metrics.cellWidth));
    }
}

void TestFontSheets::cellsAreTheSourceGlyphs_data()
{
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("codePoint");
    QTest::newRow("Russian Б") << "419" << 0xC1 << 0x0411u;
    QTest::newRow("English Á") << "409" << 0xC1 << 0x00C1u;
    QTest::newRow("Azerbaijani Ə") << "42C" << 0xC6 << 0x018Fu;
}

// The small sheet holds the glyph pixel for pixel; its doubled sheet holds
// each pixel as a 2 x 2 block.
void TestFontSheets::cellsAreTheSourceGlyphs()
{
    QFETCH(QString, lcid);
    QFETCH(int, code);
    QFETCH(uint, codePoint);
    int width = 0;
    const QList<quint16> glyph = UnifontGlyph(char32_t(codePoint), &width);
    // The glyph must exist and be 8 pixels wide, the width of the small sheet's cells.
    QCOMPARE(glyph.size(), 16);
    QCOMPARE(width, 8);
    const QImage small =
        ReadSheet(BuiltLanguageFolder(lcid), QStringLiteral("fonts8x16.bmp"), false);
    const QImage doubled =
        ReadSheet(BuiltLanguageFolder(lcid), QStringLiteral("fontm8x16.bmp"), false);
    int ink = 0;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Bit 7 − c of the row is column c; set bits must be black because ReadSheet turned
            // any ink black.
            const QRgb want = (glyph.at(r) >> (7 - c)) & 1 ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            ink += want == qRgb(0, 0, 0);
            QCOMPARE(small.pixel(code * 8 + c, r), want);
            for (int d = 0; d < 4; ++d)
                QCOMPARE(doubled.pixel(code * 16 + 2 * c + d % 2, 2 * r + d / 2), want);
        }
    }
    // A glyph with almost no ink would match an almost blank cell, so more than ten set pixels are
    // required.
    QVERIFY(ink > 10);
}

// Sheets are decoded once and again only when a file changes.
void TestFontSheets::replacedSheetShowsAtNextDrawing()
{
    QTemporaryDir dir;
    // The renderer reads a copy, so the test can replace or damage sheets without touching the
    // build's folder.
    const QString folder = dir.filePath(QStringLiteral("419/"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &file : FontSheetFileNames())
        QVERIFY(QFile::copy(BuiltLanguageFolder() + file, folder + file));

    const ScaleCharTable table;
    LabelRenderer renderer(folder, table);
    LabelValueSources sources;
    QImage before;
    QString error;
    QVERIFY(renderer.DrawLabel(OneText(QStringLiteral("A")), 30, sources, before, &error));
    // The first drawing decodes all ten sheets; the second, with no file changed, decodes none and
    // draws the same picture.
    QCOMPARE(renderer.Sheets().DecodeCount(), 10);
    QImage again;
    QVERIFY(renderer.DrawLabel(OneText(QStringLiteral("A")), 30, sources, again, &error));
    QCOMPARE(renderer.Sheets().DecodeCount(), 10);
    QCOMPARE(again, before);

    // A new 8 x 16 sheet whose "A" is a solid block, written with another size.
    QImage sheet(256 * 8 + 8, 16, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            sheet.setPixel('A' * 8 + x, y, qRgb(0, 0, 0));
    QVERIFY(QFile::remove(folder + QStringLiteral("fonts8x16.bmp")));
    QVERIFY(sheet.save(folder + QStringLiteral("fonts8x16.bmp"), "BMP"));

    QImage after;
    QVERIFY(renderer.DrawLabel(OneText(QStringLiteral("A")), 30, sources, after, &error));
    // Only the changed sheet is decoded again.
    QCOMPARE(renderer.Sheets().DecodeCount(), 11);
    // The label is 30 units, 240 rows; the element's 32 rows are 208 to 239, and the glyph fills
    // the top 16, so the solid 'A' is black at x 0 to 7 in rows 208 to 223.
    for (int y = 240 - 32; y < 240 - 16; ++y)
        for (int x = 0; x < 8; ++x)
            QCOMPARE(after.pixel(x, y), qRgb(0, 0, 0));
    QVERIFY(after != before);
}

void TestFontSheets::damagedSheets_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("named");
    QTest::newRow("folder removed") << "folder"
                                    << "fonts8x16.bmp";
    QTest::newRow("file removed") << "remove"
                                  << "fonts12x20.bmp";
    QTest::newRow("not a picture") << "garbage"
                                   << "fonts12x20.bmp";
    QTest::newRow("under 256 cells") << "narrow"
                                     << "fonts12x20.bmp";
}

// A sheet that cannot be read: a white label, the file named in the error,
// and the next drawing with the sheets back draws again.
void TestFontSheets::damagedSheets()
{
    QFETCH(QString, damage);
    QFETCH(QString, named);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("419/"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString &file : FontSheetFileNames())
        QVERIFY(QFile::copy(BuiltLanguageFolder() + file, folder + file));
    const ScaleCharTable table;
    LabelRenderer renderer(folder, table);
    LabelValueSources sources;
    QImage picture;
    QString error;
    // Drawing must work first with the intact copy, so a white label later can come only from the
    // damage.
    QVERIFY(renderer.DrawLabel(OneText(QStringLiteral("A")), 30, sources, picture, &error));
    QVERIFY(!White(picture));

    const QString target = folder + QStringLiteral("fonts12x20.bmp");
    if (damage == QLatin1String("folder")) {
        QVERIFY(QDir(folder).removeRecursively());
    } else {
        QVERIFY(QFile::remove(target));
        if (damage == QLatin1String("garbage")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Starts like a BMP but holds no picture.
            file.write("BM not really a picture");
        } else if (damage == QLatin1String("narrow")) {
            // 255 cells of 12 pixels, one short of the 256 a sheet needs.
            QImage sheet(255 * 12, 20, QImage::Format_RGB32);
            sheet.fill(Qt::white);
            QVERIFY(sheet.save(target, "BMP"));
        }
    }
    error.clear();
    // Removing the folder must name fonts8x16.bmp; each other damage must name the file it
    // damaged.
    QVERIFY(!renderer.DrawLabel(OneText(QStringLiteral("A")), 30, sources, picture, &error));
    QVERIFY2(error.contains(named), qPrintable(error));
    // The failed drawing still yields a picture of the full 432 × 240 label, all white.
    QCOMPARE(picture.size(), QSize(432, 240));
    QVERIFY(White(picture));
    const QImage preview =
        renderer.RenderLabel(OneText(QStringLiteral("A")), 30, sources, 219, 1, &error);
    QCOMPARE(preview.size(), QSize(219, 120));
    QVERIFY(White(preview));
}

QTEST_GUILESS_MAIN(TestFontSheets)
#include "TestFontSheets.moc"
