// Which goods the scales' language cannot show in full, and how they are told.
#include "app/ScaleLanguage.h"
#include "upload/GoodsRowSource.h"
#include "upload/UnshownText.h"

#include <QtTest>

namespace {

// The PLU doubles as the id, so goods here differ only by PLU and name.
GoodsRow Good(qint64 plu, const QString &name)
{
    GoodsRow row;
    row.id = plu;
    row.plu = plu;
    row.name = name;
    return row;
}

} // namespace

class TestUnshownText : public QObject
{
    Q_OBJECT

private slots:
    void textsThatReachTheScale_data();
    void textsThatReachTheScale();
    void countsAndNamesLowestPlus();
    void messagesName();
};

void TestUnshownText::textsThatReachTheScale_data()
{
    QTest::addColumn<uint>("lcid");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");
    const QString cyrillic = QStringLiteral("Сыр");
    // 0x419 and 0x409 are the Russian and English LCIDs.
    QTest::newRow("Russian name in Russian") << 0x419u << "name" << cyrillic << true;
    QTest::newRow("Russian name in English") << 0x409u << "name" << cyrillic << false;
    // Accented Latin text passes under English and fails under Russian, so the check follows the
    // LCID's character table and not simply whether the text is ASCII.
    QTest::newRow("é in English") << 0x409u << "name"
                                  << "Crème brûlée" << true;
    QTest::newRow("é in Russian") << 0x419u << "name"
                                  << "Crème" << false;
    // Besides the name, the ingredients, code, unit and certification code are each checked with
    // Cyrillic text under English.
    QTest::newRow("ingredients") << 0x409u << "ingredients"
                                 << "milk, соль" << false;
    QTest::newRow("code") << 0x409u << "code"
                          << "Б12" << false;
    QTest::newRow("unit") << 0x409u << "unit"
                          << "кг" << false;
    QTest::newRow("certification code") << 0x409u << "certification"
                                        << "РСТ" << false;
    // An emoji is two UTF-16 units, neither of which any code page holds.
    QTest::newRow("emoji") << 0x419u << "name" << QStringLiteral("Торт \U0001F382") << false;
    QTest::newRow("empty texts") << 0x409u << "name"
                                 << "" << true;
    // Only what the goods record takes of each text counts.
    QTest::newRow("code past its 15 bytes")
        << 0x409u << "code" << QStringLiteral("ABCDEFGHIJKLMNOЖ") << true;
    QTest::newRow("code at its 15th byte")
        << 0x409u << "code" << QStringLiteral("ABCDEFGHIJKLMNЖ") << false;
    QTest::newRow("unit past its 5 bytes")
        << 0x409u << "unit" << QStringLiteral("piece-кг") << true;
    QTest::newRow("certification past its 4 bytes")
        << 0x409u << "certification" << QStringLiteral("ABCDЖ") << true;
    // For the name, a character at index 2048 is past the conversion buffer and ignored, but one
    // at index 2047 is checked.
    QTest::newRow("name past the conversion buffer")
        << 0x409u << "name" << QString(2048, QLatin1Char('a')) + QStringLiteral("Ж") << true;
    QTest::newRow("name at the end of the conversion buffer")
        << 0x409u << "name" << QString(2047, QLatin1Char('a')) + QStringLiteral("Ж") << false;
}

void TestUnshownText::textsThatReachTheScale()
{
    QFETCH(uint, lcid);
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, shown);
    GoodsRow row = Good(1, QStringLiteral("Cheese"));
    if (column == QLatin1String("name"))
        row.name = text;
    else if (column == QLatin1String("ingredients"))
        row.ingredients = text;
    else if (column == QLatin1String("code"))
        row.code = text;
    else if (column == QLatin1String("unit"))
        row.basicUnit = text;
    else
        row.certificationCode = text;
    const ScaleCharTable table = ScaleCharTable::ForLcid(lcid);
    // The single-row check and the scan of a whole source must reach the same answer for each
    // case.
    QCOMPARE(ScaleCanShowGoods(table, row), shown);
    const std::vector<GoodsRow> rows{row};
    GoodsVectorSource source(rows);
    QCOMPARE(FindUnshownText(source, table).goods, shown ? 0 : 1);
}

void TestUnshownText::countsAndNamesLowestPlus()
{
    // In table order; the unshown ones have PLUs 40, 7, 12, 7 (again), 3.
    const std::vector<GoodsRow> rows{
        Good(40, QStringLiteral("Квас")),  Good(1, QStringLiteral("Bread")),
        Good(7, QStringLiteral("Молоко")), Good(12, QStringLiteral("Кефир")),
        Good(2, QStringLiteral("Butter")), Good(7, QStringLiteral("Творог")),
        Good(3, QStringLiteral("Чай")),
    };
    GoodsVectorSource source(rows);
    const UnshownText found = FindUnshownText(source, ScaleCharTable::ForLcid(0x409));
    // Five of the seven names are Cyrillic and so unshown under English; lowest is expected to
    // hold three of them in ascending PLU order.
    QCOMPARE(found.goods, 5);
    QCOMPARE(int(found.lowest.size()), 3);
    QCOMPARE(found.lowest[0].plu, qint64(3));
    QCOMPARE(found.lowest[0].name, QStringLiteral("Чай"));
    // Of two goods with PLU 7 the one met first comes first.
    QCOMPARE(found.lowest[1].name, QStringLiteral("Молоко"));
    QCOMPARE(found.lowest[2].name, QStringLiteral("Творог"));

    // A second scan on a new source uses the Russian table, under which every name is shown.
    GoodsVectorSource again(rows);
    QCOMPARE(FindUnshownText(again, ScaleCharTable::ForLcid(0x419)).goods, 0);
}

void TestUnshownText::messagesName()
{
    // Fields are set directly so the messages are tested without a scan; goods is the total count,
    // not the size of lowest.
    UnshownText found;
    found.goods = 1234;
    found.lowest = {{1, QStringLiteral("Сыр")},
                    {2, QStringLiteral("Очень длинное название товара,\nкоторое не уместится")},
                    {5, QStringLiteral("Чай")}};
    // The question is expected to name the language with its LCID in hex without 0x and to give
    // the count. It lists each good on its own line, with the name's newline turned into a space
    // and the long name cut with an ellipsis.
    const QString question = UnshownTextQuestion(found, 0x409);
    QVERIFY2(question.contains(QStringLiteral("(English, LCID 409)")), qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("Товаров с такими символами: 1234.")),
             qPrintable(question));
    QVERIFY2(question.contains(QStringLiteral("PLU 1: Сыр\nPLU 2: Очень длинное название товара, "
                                              "которое…\nPLU 5: Чай\n")),
             qPrintable(question));
    QVERIFY(question.endsWith(QStringLiteral("Продолжить?")));
    // The warning uses another LCID and must stay on one line, joining the goods with commas and
    // quoting each name.
    const QString warning = UnshownTextWarning(found, 0x426);
    QVERIFY2(!warning.contains(QLatin1Char('\n')), qPrintable(warning));
    QVERIFY2(warning.startsWith(QStringLiteral("1234 goods hold characters the scales' language "
                                               "(Latviešu, LCID 426) cannot show")),
             qPrintable(warning));
    QVERIFY2(warning.endsWith(QStringLiteral("PLU 1 \"Сыр\", PLU 2 \"Очень длинное название "
                                             "товара, которое…\", PLU 5 \"Чай\"")),
             qPrintable(warning));
}

QTEST_GUILESS_MAIN(TestUnshownText)
#include "TestUnshownText.moc"
