/*
 * Checks the label renderer against pictures built independently of it. A stored template is read
 * from a fresh copy of the project database and drawn with the sample good. The result is compared
 * pixel for pixel with a canvas that ExpectedLabel assembles glyph by glyph from the same font
 * sheets. Other cases feed single malformed template rows and require the renderer to succeed,
 * keep the canvas size and keep its ink inside a given rectangle; the last case checks preview and
 * zoom sizes. initTestCase must open the SQLite connection "render" before any case reads
 * templates, and cleanupTestCase drops it.
 */
#include "LabelTestSupport.h"

#include "app/ScaleLanguage.h"
#include "labels/AnsiCodePage.h"
#include "labels/Ean13Symbol.h"
#include "labels/FontMetrics.h"
#include "labels/LabelGoodsReader.h"
#include "labels/LabelRenderer.h"
#include "labels/LabelText.h"
#include "labels/TemplateElements.h"
#include "project/ProjectImages.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

// Registers TemplateRow with the meta-type system so hostileRows_data can carry whole rows in a
// QTest column.
Q_DECLARE_METATYPE(TemplateRow)

namespace {
// Canvas height for a height-40 template at 8 pixels per height unit: 40 × 8 = 320, just as height
// 60 gives 480 in previewSizes.
constexpr int kHeight40 = 320;

// The label the rules give, built here glyph by glyph from the sheets.
class ExpectedLabel
{
public:
    // Starts from the same 432-pixel-wide white canvas the renderer is expected to return, so
    // every pixel no element touches must still match as white.
    explicit ExpectedLabel(int height) : m_image(WhiteCanvas(432, height)) {}

    // Places characters on a fixed grid, character i at left + i × cellWidth, with no wrapping or
    // cutting of its own. Each glyph is picked by the byte the scale table gives the character, so
    // the expected picture depends on the same mapping the renderer uses.
    void Line(const QString &text, int scale, int left, int top)
    {
        const FontMetrics metrics = FontMetricsForScale(scale);
        const QImage sheet = ReadSheet(BuiltLanguageFolder(), metrics.fileName, false);
        for (int i = 0; i < text.size(); ++i)
            PutGlyph(m_image, sheet, m_table.Byte(text.at(i).unicode()), metrics.cellWidth,
                     metrics.cellHeight, left + i * metrics.cellWidth, top);
    }
    // Fills inclusively up to QRect's right() and bottom(), and skips pixels off the canvas so a
    // frame hanging over the edge is clipped instead of written out of range.
    void Black(const QRect &rect)
    {
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (m_image.rect().contains(x, y))
                    m_image.setPixel(x, y, qRgb(0, 0, 0));
    }
    // Combines the two pictures by ANDing pixel values, so black from either stays black and white
    // adds nothing; parts beyond the canvas are dropped.
    void Picture(const QImage &picture, int left, int top)
    {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (m_image.rect().contains(left + x, top + y))
                    m_image.setPixel(left + x, top + y,
                                     m_image.pixel(left + x, top + y) & picture.pixel(x, y));
    }
    const QImage &Image() const { return m_image; }

private:
    QImage m_image;
    // Default-constructed, like the fixture's table handed to each renderer, so expected and drawn
    // text go through the same character-to-byte mapping.
    ScaleCharTable m_table;
};

// Sets only the fields these tests vary; value and printDirection default to empty and 0, so most
// rows need just the code, box and scale.
TemplateRow Row(int valueCode, int x, int y, int width, int height, int scale,
                const QString &value = QString(), int direction = 0)
{
    TemplateRow row;
    row.valueCode = valueCode;
    row.x = x;
    row.y = y;
    row.width = width;
    row.height = height;
    row.scale = scale;
    row.value = value;
    row.printDirection = direction;
    return row;
}
} // namespace

class TestRenderLabel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedTemplateWithTestGood();
    void dashButtonIsWhite();
    void hostileRows_data();
    void hostileRows();
    void previewSizes();

private:
    // Holds the database copy and, after a failed pixel comparison, also drawn.png and want.png.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
    ScaleCharTable m_table;
};

void TestRenderLabel::initTestCase()
{
    const QString path = m_dir.filePath(QStringLiteral("Data.mdb"));
    // Each run writes a fresh copy of the stored "Base" image, so every run starts from the same
    // data.
    QVERIFY(WriteStoredImage(QStringLiteral("Base"), path));
    // A named connection keeps this fixture off Qt's default connection.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("render"));
    m_db.setDatabaseName(path);
    QVERIFY(m_db.open());
}

void TestRenderLabel::cleanupTestCase()
{
    m_db.close();
    // The handle is cleared before removeDatabase, because Qt warns about removing a connection
    // while a QSqlDatabase still refers to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("render"));
}

// "Э-40/5" of the empty project, labels page with the shipped test good,
// 5 March 2024: every element where the rules put it, pixel for pixel.
void TestRenderLabel::storedTemplateWithTestGood()
{
    std::vector<TemplateRow> rows;
    QString error;
    // Reads the main template for button 5 at height 40; the first of its 17 rows carries the
    // template's name.
    QVERIFY(ReadTemplateElements(m_db, TemplateTable::Main, 5, 40, rows, &error));
    QCOMPARE(rows.size(), size_t(17));
    QCOMPARE(rows.front().value, QStringLiteral("Э-40/5"));

    // Sets up labels-page sources with the database's sample good. The fixed moment makes the
    // packing date line reproducible, and the separator comes from the running locale so the
    // weight line matches on any machine.
    LabelValueSources sources;
    sources.labelsPage = true;
    sources.sampleChecked = true;
    sources.sampleGood = ReadSampleGood(m_db);
    QVERIFY(sources.sampleGood);
    sources.shortNames = ReadFieldShortNames(m_db);
    sources.now = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
    sources.locale = QLocale();
    const QString separator = QLocale().decimalPoint();

    LabelRenderer renderer(BuiltLanguageFolder(), m_table);
    QImage drawn;
    QVERIFY2(renderer.DrawLabel(rows, 40, sources, drawn, &error), qPrintable(error));

    ExpectedLabel want(kHeight40);
    want.Line(QStringLiteral("Семга"), 4, 0, 9);
    want.Line(QStringLiteral("филе весовое"), 4, 0, 30);
    // The barcode picture is built from the 12 digits with the renderer's own scale-4 sheet and
    // laid over the canvas with its top-left corner at (0, 176).
    want.Picture(Ean13Picture(QStringLiteral("002641202000"), 9, *renderer.Sheets().ForScale(4)), 0,
                 176);
    // Rows 3 to 5 are expected cut to their first 27, 27 and 25 characters, so the renderer must
    // truncate these values rather than wrap them.
    want.Line(rows[3].value.left(27), 1, 216, 176);
    want.Line(rows[4].value.left(27), 1, 216, 200);
    want.Line(rows[5].value.left(25), 1, 224, 232);
    // Only the weight follows the locale's decimal point; the two price lines expect a literal
    // comma.
    want.Line(QStringLiteral("2") + separator + QStringLiteral("000"), 2, 360, 169);
    want.Line(QStringLiteral("790,00"), 2, 352, 193);
    want.Line(QStringLiteral("1580,00"), 5, 308, 224);
    want.Line(QStringLiteral("упаковано:"), 1, 216, 152);
    want.Line(QStringLiteral("05/03/24"), 2, 304, 145);
    const QByteArray logo = AnsiCodePage::Windows1251().Encode(rows[11].value);
    QCOMPARE(logo.size(), 5 * 32);
    for (int i = 0; i < logo.size(); ++i)
        for (int bit = 0; bit < 8; ++bit)
            if (!((uchar(logo.at(i)) >> (7 - bit)) & 1))
                want.Black(QRect(392 + 8 * (i % 5) + bit, 8 + i / 5, 1, 1));
    // Ingredients wrap at 54 characters with '|' between lines. The first five lines go at y 56,
    // 72, 88, 104 and 120, that is 40 + 16k.
    const QStringList ingredients =
        WrapText(sources.sampleGood->ingredients, 54).split(QLatin1Char('|'));
    QVERIFY(ingredients.size() >= 5);
    for (int k = 1; k <= 5; ++k)
        want.Line(ingredients.at(k - 1).left(54), 1, 0, 40 + 16 * k);
    // Frame 27/8/27/5 with a 2-pixel pen along the box edges.
    want.Black(QRect(215, 255, 218, 2));
    // The frame's edges lie at y 215 and 255 and at x 215 and 431. The right bar's second column
    // would be x 432, one past the canvas, so Black drops it.
    want.Black(QRect(215, 215, 218, 2));
    want.Black(QRect(215, 215, 2, 42));
    want.Black(QRect(431, 215, 2, 42));
    want.Line(QStringLiteral("PLU ТОВАРА:"), 1, 0, 152);
    want.Line(QStringLiteral("26412"), 2, 160, 145);
    want.Line(QStringLiteral("реклама - 1 строка"), 1, 0, 256);
    want.Line(QStringLiteral("реклама - 2 строка"), 1, 0, 272);
    want.Line(QStringLiteral("реклама - 3 строка"), 1, 0, 288);

    // On a mismatch both pictures are saved and the directory is kept, so the difference can be
    // inspected after the run.
    if (drawn != want.Image()) {
        drawn.save(m_dir.filePath(QStringLiteral("drawn.png")));
        want.Image().save(m_dir.filePath(QStringLiteral("want.png")));
        m_dir.setAutoRemove(false);
    }
    QCOMPARE(drawn, want.Image());
}

// Button 0 has no template rows; drawing the empty list must still succeed and give a blank 432 ×
// 320 canvas.
void TestRenderLabel::dashButtonIsWhite()
{
    std::vector<TemplateRow> rows;
    QString error;
    QVERIFY(ReadTemplateElements(m_db, TemplateTable::Main, 0, 40, rows, &error));
    QVERIFY(rows.empty());
    LabelRenderer renderer(BuiltLanguageFolder(), m_table);
    QImage drawn;
    QVERIFY(renderer.DrawLabel(rows, 40, LabelValueSources(), drawn, &error));
    QCOMPARE(drawn, WhiteCanvas(432, kHeight40));
}

// Each case pairs one malformed row with the rectangle its ink must stay within. The rectangles
// follow 8 pixels per template unit, with y counted up from the bottom and the box's top at y +
// height. In the first case, x 50 gives 400, and the top (22 + 3) × 8 = 200 gives canvas row 320 −
// 200 = 120. Height 3 gives 24 pixels, and only 32 of the box's 40 pixels fit before 432.
void TestRenderLabel::hostileRows_data()
{
    QTest::addColumn<TemplateRow>("row");
    QTest::addColumn<QRect>("inkWithin"); // canvas pixels; empty: no ink at all
    const QString logoRow = QString(5, QChar(0x00));
    QTest::newRow("text past the right edge (Э-60/5)")
        << Row(77, 50, 22, 5, 3, 3, QStringLiteral(" кг")) << QRect(400, 320 - 200, 32, 24);
    QTest::newRow("text far off") << Row(77, 2000000000, -2000000000, 5, 3, 1,
                                         QStringLiteral("abc"))
                                  << QRect();
    QTest::newRow("negative box") << Row(77, -3, -3, -5, -3, 1, QStringLiteral("abc")) << QRect();
    QTest::newRow("scale 99") << Row(77, 0, 0, 54, 10, 99, QStringLiteral("abc")) << QRect();
    QTest::newRow("negative scale") << Row(77, 0, 0, 54, 10, -4, QStringLiteral("abc")) << QRect();
    QTest::newRow("direction 7") << Row(77, 0, 0, 54, 10, 1, QStringLiteral("abc"), 7) << QRect();
    QTest::newRow("turned text above the top")
        << Row(77, 0, 35, 4, 30, 1, QStringLiteral("abcdefghij"), 1) << QRect(0, 0, 16, 320 - 280);
    QTest::newRow("a very long line")
        << Row(77, 0, 0, 54, 2, 1, QString(5000, QLatin1Char('W'))) << QRect(0, 320 - 16, 432, 16);
    QTest::newRow("many short lines")
        << Row(77, 0, 0, 54, 40, 1, QString(3000, QLatin1Char('|'))) << QRect();
    QTest::newRow("logo of width 0") << Row(75, 0, 0, 0, 4, 0, QString(40, QChar(0x00))) << QRect();
    QTest::newRow("logo past the edge")
        << Row(75, 52, 0, 5, 1, 0, logoRow) << QRect(416, 312, 16, 1);
    // Three bytes at two bytes per line give one full line and a one-byte line, so the ink covers
    // 16 × 2 pixels at the bottom.
    QTest::newRow("logo with a short last row")
        << Row(75, 0, 0, 2, 1, 0, QString(3, QChar(0x00))) << QRect(0, 312, 16, 2);
    // x 60 × 8 = 480 lies past the 432-pixel width, so nothing may be drawn.
    QTest::newRow("frame off the canvas") << Row(76, 60, 60, 10, 10, 3) << QRect();
    QTest::newRow("frame with a wide pen") << Row(76, 0, 0, 54, 40, 100) << QRect(0, 0, 432, 320);
    QTest::newRow("barcode past the right edge")
        << Row(121, 40, 5, 10, 10, 0, QStringLiteral("P2P1T5T4T3T2T1W5W4W3W2W1K1"))
        << QRect(320, 200, 112, 80);
    QTest::newRow("barcode miles high")
        << Row(121, 0, 0, 26, 100000, 0, QStringLiteral("P2P1T5T4T3T2T1W5W4W3W2W1K1")) << QRect();
    // y −20 with height 10 puts the whole box below the bottom edge.
    QTest::newRow("barcode below the label")
        << Row(121, 0, -20, 26, 10, 0, QStringLiteral("P2P1T5T4T3T2T1W5W4W3W2W1K1")) << QRect();
}

// Every case must draw successfully at full size and put no ink outside its rectangle. Where the
// rectangle is not empty, some ink must appear, so a renderer that silently drops the element
// cannot pass.
void TestRenderLabel::hostileRows()
{
    QFETCH(TemplateRow, row);
    QFETCH(QRect, inkWithin);
    LabelRenderer renderer(BuiltLanguageFolder(), m_table);
    LabelValueSources sources;
    sources.shortNames = ReadFieldShortNames(m_db);
    QImage drawn;
    QString error;
    QVERIFY(renderer.DrawLabel({row}, 40, sources, drawn, &error));
    QCOMPARE(drawn.size(), QSize(432, kHeight40));
    QCOMPARE(InkOutside(drawn, inkWithin), 0);
    if (!inkWithin.isEmpty())
        QVERIFY(InkOutside(drawn, QRect()) > 0);
}

// A preview is 4 pixels per mm at the control's width, the zoom 8.
void TestRenderLabel::previewSizes()
{
    std::vector<TemplateRow> rows;
    QString error;
    QVERIFY(ReadTemplateElements(m_db, TemplateTable::Main, 3, 60, rows, &error));
    LabelRenderer renderer(BuiltLanguageFolder(), m_table);
    LabelValueSources sources;
    sources.labelsPage = true;
    sources.shortNames = ReadFieldShortNames(m_db);
    // Height 60 at zoom 1 gives 60 × 4 = 240 rows, and the requested width, 219, is kept as given.
    const QImage preview = renderer.RenderLabel(rows, 60, sources, 219, 1, &error);
    QCOMPARE(preview.size(), QSize(219, 240));
    // Zoom 2 gives 60 × 8 = 480 rows, and the result must equal what DrawLabel makes at full size.
    const QImage zoom = renderer.RenderLabel(rows, 60, sources, 432, 2, &error);
    QCOMPARE(zoom.size(), QSize(432, 480));
    QImage full;
    QVERIFY(renderer.DrawLabel(rows, 60, sources, full, &error));
    QCOMPARE(zoom, full);
    // ReduceLabelPicture halves the full 432 × 480 picture to 216 × 240.
    QCOMPARE(ReduceLabelPicture(full, true).size(), QSize(216, 240));
    // The small preview must still contain ink, so scaling down must not lose every element.
    QVERIFY(InkOutside(preview, QRect()) > 0);
}

// A Q_OBJECT class in a .cpp file needs its generated .moc included; the guiless main runs the
// cases without a GUI application.
QTEST_GUILESS_MAIN(TestRenderLabel)
#include "TestRenderLabel.moc"
