/*
 * Checks DrawTextBox pixel for pixel. For each row it draws a box given in millimetres on a blank
 * canvas, then builds the expected picture by pasting glyph cells from the same font sheet at
 * hand-computed positions. Across and Upward lay out those positions for horizontal and turned
 * lines. The sheets are loaded once in initTestCase and shared by every row. charsPer54mm checks
 * how many cells fit in 54 mm at each scale.
 */
#include "LabelTestSupport.h"

#include "app/ScaleLanguage.h"
#include "labels/FontMetrics.h"
#include "labels/FontSheets.h"
#include "labels/LabelCanvas.h"
#include "labels/LabelText.h"

#include <QtTest>

namespace {
// 240 dots for 30 mm is 8 dots per mm. Box y counts up from the canvas bottom, so y 0 with height
// 8 puts the box top at 240 − 64 = 176.
constexpr int kCanvasHeight = 240; // a 30 mm label

// One expected glyph: its character, the top-left of its cell, and whether it is rotated.
struct GlyphAt
{
    char ch;
    int left;
    int top;
    bool turned;
};
using Glyphs = QList<GlyphAt>;

// Glyphs of a horizontal line: one cell after the other from `left`.
Glyphs Across(const QByteArray &text, int left, int top, int cellWidth)
{
    Glyphs glyphs;
    for (int i = 0; i < text.size(); ++i)
        glyphs.append({text.at(i), left + i * cellWidth, top, false});
    return glyphs;
}

// Glyphs of a turned line reading upward from the canvas row `bottom`.
Glyphs Upward(const QByteArray &text, int left, int bottom, int cellWidth, int firstIndex = 0)
{
    // Glyph i's top lies (firstIndex + i + 1) cells above bottom, so firstIndex skips cells that
    // end alignment pushed below the box.
    Glyphs glyphs;
    for (int i = 0; i < text.size(); ++i)
        glyphs.append({text.at(i), left, bottom - (firstIndex + i + 1) * cellWidth, true});
    return glyphs;
}

QByteArray Letters(int count)
{
    // The letters repeat A to Z, so a dropped or cut position shows as a missing letter.
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += char('A' + i % 26);
    return text;
}
} // namespace

Q_DECLARE_METATYPE(Glyphs)

class TestLabelText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void charsPer54mm();

private:
    FontSheets m_sheets;
    ScaleCharTable m_table;
};

void TestLabelText::initTestCase()
{
    QString error;
    QVERIFY2(m_sheets.Refresh(BuiltLanguageFolder(), &error), qPrintable(error));
}

void TestLabelText::layout_data()
{
    QTest::addColumn<int>("scale");
    QTest::addColumn<QRect>("box"); // mm: x, y, width, height
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("placeholder");
    QTest::addColumn<Glyphs>("expected");

    // 54 mm is 432 dots, which is 54 cells of 8. The 55th letter is dropped instead of starting
    // line two, which begins with the 56th, 16 dots lower.
    const QByteArray sixty = Letters(60);
    QTest::newRow("hard cut after 54, the 55th gives way")
        << 1 << QRect(0, 0, 54, 8) << sixty << true << 0 << 0 << false
        << Across(sixty.left(54), 0, 176, 8) + Across(sixty.mid(55), 0, 192, 8);
    // The 80-dot box holds 10 cells. "abc defgh ijk" breaks at its last blank, and the blank
    // itself is not drawn.
    QTest::newRow("break at the last blank")
        << 1 << QRect(0, 0, 10, 4) << QByteArray("abc defgh ijk") << true << 0 << 0 << false
        << Across("abc defgh", 0, 208, 8) + Across("ijk", 0, 224, 8);
    const QByteArray forty = Letters(40);
    // 432 / 12 = 36 cells, and the 37th letter is dropped as at scale 1.
    QTest::newRow("12-pixel cells hold 36 per line")
        << 4 << QRect(0, 0, 54, 6) << forty << true << 0 << 0 << false
        << Across(forty.left(36), 0, 193, 12) + Across(forty.mid(37), 0, 214, 12);
    // Without wrap, '|' splits lines. A 32-dot box holds two 16-dot lines from 208, and the third
    // is not drawn.
    QTest::newRow("explicit lines, third below the box")
        << 1 << QRect(0, 0, 10, 4) << QByteArray("a|b|c") << false << 0 << 0 << false
        << Across("a", 0, 208, 8) + Across("b", 0, 224, 8);
    // The box top is at 176, and lines at pitch 20 start 177, 197 and 217.
    QTest::newRow("pitch 20, third line fits in 8 mm")
        << 2 << QRect(0, 0, 10, 8) << QByteArray("a|b|c") << false << 0 << 0 << false
        << Across("a", 0, 177, 8) + Across("b", 0, 197, 8) + Across("c", 0, 217, 8);
    // A 56-dot box starts at 184, leaving room for two lines only.
    QTest::newRow("pitch 20, third line not in 7 mm")
        << 2 << QRect(0, 0, 10, 7) << QByteArray("a|b|c") << false << 0 << 0 << false
        << Across("a", 0, 185, 8) + Across("b", 0, 205, 8);
    // The box starts at 40 dots and is 80 wide. "ab" takes 16, so it starts at 40 + (80 − 16) / 2
    // = 72.
    QTest::newRow("centred two letters") << 1 << QRect(5, 0, 10, 2) << QByteArray("ab") << false
                                         << 1 << 0 << false << Across("ab", 72, 224, 8);
    // 12 cells are 96 dots ending at the box's right edge of 120, so the line starts at 24. Only
    // the first ten cells are expected.
    QTest::newRow("overlong right-aligned starts left of the box")
        << 1 << QRect(5, 0, 10, 2) << QByteArray("ABCDEFGHIJKL") << false << 2 << 0 << false
        << Across("ABCDEFGHIJ", 24, 224, 8);
    // An 8-dot box is lower than one line, so nothing is drawn.
    QTest::newRow("box lower than a line")
        << 1 << QRect(0, 0, 10, 1) << QByteArray("abc") << false << 0 << 0 << false << Glyphs();
    // Turned lines read upward from the box bottom. The second line sits one 16-dot pitch (2 mm)
    // right of the first, at 16.
    QTest::newRow("turned, second line 2 mm right")
        << 1 << QRect(2, 0, 4, 20) << QByteArray("ab|cd") << false << 0 << 1 << false
        << Upward("ab", 16, 240, 8) + Upward("cd", 32, 240, 8);
    QTest::newRow("turned, 3 mm holds one line")
        << 1 << QRect(2, 0, 3, 20) << QByteArray("ab|cd") << false << 0 << 1 << false
        << Upward("ab", 16, 240, 8);
    // The 64-dot box holds eight cells. End alignment keeps E to L, whose tops run from 232 up to
    // 176, and A to D fall below the canvas.
    QTest::newRow("turned, overlong end-aligned keeps its end")
        << 1 << QRect(0, 0, 4, 8) << QByteArray("ABCDEFGHIJKL") << false << 2 << 1 << false
        << Upward("EFGHIJKL", 0, 240 + 32, 8, 4);
    // The box bottom is 232. Two 8-dot cells in 64 dots are offset by (64 − 16) / 2 = 24.
    QTest::newRow("turned, centred") << 1 << QRect(0, 1, 4, 8) << QByteArray("AB") << false << 1
                                     << 1 << false << Upward("AB", 0, 232 - 24, 8);
    // Scales outside 1 to 10 draw nothing, although CharsPer54mm still gives 54 for them.
    QTest::newRow("scale 0 draws nothing")
        << 0 << QRect(0, 0, 54, 10) << QByteArray("abc") << false << 0 << 0 << false << Glyphs();
    QTest::newRow("scale 11 draws nothing")
        << 11 << QRect(0, 0, 54, 10) << QByteArray("abc") << false << 0 << 0 << false << Glyphs();
    QTest::newRow("placeholder in the sheet's colours")
        << 1 << QRect(0, 0, 10, 2) << QByteArray("PLU") << false << 0 << 0 << true
        << Across("PLU", 0, 224, 8);
    // The box starts at 400 dots and holds five cells, so only ABCDE is expected.
    QTest::newRow("box past the right edge")
        << 1 << QRect(50, 0, 5, 2) << QByteArray("ABCDEFGH") << false << 0 << 0 << false
        << Across("ABCDE", 400, 224, 8);
}

void TestLabelText::layout()
{
    QFETCH(int, scale);
    QFETCH(QRect, box);
    QFETCH(QByteArray, text);
    QFETCH(bool, wrap);
    QFETCH(int, alignment);
    QFETCH(int, direction);
    QFETCH(bool, placeholder);
    QFETCH(Glyphs, expected);

    LabelCanvas canvas(LabelCanvas::kWidth, kCanvasHeight, &m_sheets, &m_table);
    DrawTextBox(canvas, {box.x(), box.y(), box.width(), box.height()}, QString::fromLatin1(text),
                {scale, wrap, alignment, direction, placeholder});

    QImage want = WhiteCanvas(LabelCanvas::kWidth, kCanvasHeight);
    if (!expected.isEmpty()) {
        const FontMetrics metrics = FontMetricsForScale(scale);
        // The placeholder flag picks which colours of the sheet the expected glyphs take.
        const QImage sheet = ReadSheet(BuiltLanguageFolder(), metrics.fileName, placeholder);
        for (const GlyphAt &glyph : expected)
            PutGlyph(want, sheet, uchar(glyph.ch), metrics.cellWidth, metrics.cellHeight,
                     glyph.left, glyph.top, glyph.turned);
    }
    // A non-empty expectation must change the white canvas, so the comparison below cannot pass on
    // two blank pictures.
    QVERIFY(want != WhiteCanvas(LabelCanvas::kWidth, kCanvasHeight) || expected.isEmpty());
    QCOMPARE(canvas.Image(), want);
}

void TestLabelText::charsPer54mm()
{
    // Over 432 dots these counts mean cells of 8, 12, 16 and 24 dots.
    const int expected[] = {54, 54, 54, 54, 36, 36, 27, 27, 27, 18, 18};
    for (int scale = 0; scale <= 10; ++scale)
        QCOMPARE(CharsPer54mm(scale), expected[scale]);
    // Scales out of range fall back to 54.
    QCOMPARE(CharsPer54mm(11), 54);
    QCOMPARE(CharsPer54mm(-3), 54);
}

QTEST_GUILESS_MAIN(TestLabelText)
#include "TestLabelText.moc"
