/*
 * Tests the goods import in layers. ConvertSheetToGoods is fed SheetCells built in memory by Sheet
 * and Row, and its ImportedGood results are compared as compact strings. ApplyGoodsImport is fed a
 * hand-made PreparedGoodsImport. ImportGoodsFromSpreadsheet reads files that initTestCase
 * generates once into a folder shared by all tests, plus hostile archives written per row. Before
 * each test, init recreates the project from a stored demonstration image and adds a trigger that
 * aborts one insert, so failures part-way through a write can be checked against the catalogue and
 * the project's bytes. File imports are also bounded in time and in the process's peak memory.
 */
#include "goods/GoodsImport.h"
#include "goods/GoodsImportRules.h"
#include "goods/GoodsImportTexts.h"
#include "goods/PriceText.h"
#include "project/ProjectImages.h"

#include "BombSheets.h"
#include "GoodsFixture.h"
#include "OfficePython.h"
#include "SanitizedBuild.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using SheetRows = QList<QStringList>;

// m_dir lives for the whole run so the generated sheets persist, while the project file and the
// connection are rebuilt around each test.
class TestGoodsImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pluAndNumbers_data();
    void pluAndNumbers();
    void prices_data();
    void prices();
    void formulas_data();
    void formulas();
    void texts();
    void cutsKeepCharactersWhole_data();
    void cutsKeepCharactersWhole();
    void replacesCatalogue();
    void textsWrittenEachOnItsOwn();
    void textsStayApart();
    void allOrNothing_data();
    void farReferences_data();
    void farReferences();
    void allOrNothing();
    void bombs_data();
    void bombs();

private:
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QStringList GoodsRows() const;
    void ImportBounded(const QString &path, int milliseconds, QByteArray *before,
                       GoodsImportResult *result);
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

namespace {

const QString kConnection = QStringLiteral("import-test");

// The title row, then the given rows.
SheetCells Sheet(const SheetRows &rows)
{
    // Row indexes are 0-based positions: the title is 0 and the first given row is 1, which the
    // import reports as sheet row 2. Cells are copied as given, so a row longer than seven keeps
    // its extra cells while columnCount stays 7.
    SheetCells sheet;
    sheet.rows.append(SheetCells::Row{0, QVector<QString>(7, QStringLiteral("title"))});
    for (const QStringList &row : rows) {
        const int index = int(sheet.rows.size());
        sheet.rows.append(SheetCells::Row{index, QVector<QString>(row.begin(), row.end())});
    }
    sheet.rowCount = int(sheet.rows.size());
    sheet.columnCount = 7;
    return sheet;
}

// The template numbers that a sheet's 1 to 5 choose from. As the rows of pluAndNumbers trace it,
// main 3 gives entry 3, which is 6, and total 5 gives 13. Values of 0, 6, empty, text or -2 fall
// back to entry 1, giving 4 and 9.
TemplateChoices Templates()
{
    TemplateChoices choices;
    choices.main = {{-1, 4, 5, 6, 7, 8}};
    choices.total = {{-1, 9, 10, 11, 12, 13}};
    return choices;
}

// The default locale's decimal point, which stored prices use.
QString Sep()
{
    return QLocale().decimalPoint();
}

// "plu price shelfLife main total", the price with "." for the separator.
QString Describe(const ImportedGood &good)
{
    // Prices are rewritten with "." so the expected strings hold under any locale; "318,50"
    // becomes "318.50". Shelf life is printed as the stored text.
    QString price = good.price;
    price.replace(Sep(), QStringLiteral("."));
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(good.plu)
        .arg(price, good.shelfLife)
        .arg(good.mainLabelFormatNumber)
        .arg(good.totalLabelFormatNumber);
}

// A seven-cell row: PLU, the name "name", empty ingredients, price, shelf life, main template and
// total template. The defaults give price 1, shelf life 5 and template 1 on both.
QStringList Row(const QString &plu, const QString &price = QStringLiteral("1"),
                const QString &shelfLife = QStringLiteral("5"),
                const QString &main = QStringLiteral("1"),
                const QString &total = QStringLiteral("1"))
{
    return {plu, QStringLiteral("name"), QString(), price, shelfLife, main, total};
}

} // namespace

void TestGoodsImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QByteArray output;
    // The script writes every .xlsx and .xls file that the file tests name into the shared folder;
    // its output is shown if it fails.
    QVERIFY2(RunOfficePython(QStringLiteral("make_import_sheets.py"), {m_dir.path()}, &output),
             output.constData());
    // locked.xlsx gets a fixed eight-byte prefix, zeros up to 512 bytes, and the UTF-16 name
    // EncryptedPackage (16 characters, 32 bytes). allOrNothing expects this layout to be refused
    // as password protected.
    QFile locked(Path(QStringLiteral("locked.xlsx")));
    QVERIFY(locked.open(QIODevice::WriteOnly));
    locked.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0')
                 + QByteArray(reinterpret_cast<const char *>(u"EncryptedPackage"), 32));
    locked.close();
    // notes.xls is plain semicolon-separated text under a spreadsheet extension; the QFile closes
    // when it goes out of scope.
    QFile text(Path(QStringLiteral("notes.xls")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("PLU;Name\n");
}

// A project made from the demonstration image of the edition with direct
// upload: seven goods, the stored templates, and a trigger that refuses a
// good named "boom" so a write can fail half-way.
void TestGoodsImport::init()
{
    const QString path = Path(QStringLiteral("project.mdb"));
    // The folder outlives each test, so the previous test's project is removed before the image is
    // written again.
    QFile::remove(path);
    QString error;
    QVERIFY2(WriteStoredImage(DemoProjectImageName(2), path, &error), qPrintable(error));
    // Made owner-writable before opening, since the tests import into this file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(path);
    QVERIFY(m_db.open());
    QSqlQuery query(m_db);
    // Raising abort fails any insert of a good named "boom" with the text "disk is full", which
    // the write_fails.xlsx row of allOrNothing looks for.
    QVERIFY2(query.exec(QStringLiteral("create trigger refuse_boom before insert on Goods "
                                       "when new.Name = 'boom' begin "
                                       "select raise(abort, 'disk is full'); end")),
             qPrintable(query.lastError().text()));
    // The demonstration image holds seven goods, the starting catalogue that the tests compare
    // against.
    QVERIFY(GoodsRows().size() == 7);
}

void TestGoodsImport::cleanup()
{
    // The project file stays on disk; the next init removes and rewrites it.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
}

QStringList TestGoodsImport::GoodsRows() const
{
    return AllGoodsRows(m_db);
}

void TestGoodsImport::pluAndNumbers_data()
{
    QTest::addColumn<SheetRows>("rows");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("title row only") << SheetRows{} << QStringList{};
    // A repeated 25 cannot be reused, so it takes the largest PLU so far, 40, plus one: 41.
    QTest::newRow("repeated PLU takes the largest so far plus one")
        << SheetRows{Row("25"), Row("40"), Row("25")}
        << QStringList{"25 1.00 5 4 9", "40 1.00 5 4 9", "41 1.00 5 4 9"};
    // An empty first PLU gets 1. The last empty one gets 7 + 1 = 8, even though 3 came after the
    // 7.
    QTest::newRow("no PLU first gets 1, later the largest plus one")
        << SheetRows{Row(""), Row("7"), Row("3"), Row("")}
        << QStringList{"1 1.00 5 4 9", "7 1.00 5 4 9", "3 1.00 5 4 9", "8 1.00 5 4 9"};
    // 0, -5, 1000000, text and 2.5 each get the next free number, 1 to 5; 999999 is the highest
    // value kept.
    QTest::newRow("PLUs outside 1 to 999999 are allocated")
        << SheetRows{Row("0"), Row("-5"), Row("1000000"), Row("abc"), Row("2.5"), Row("999999")}
        << QStringList{"1 1.00 5 4 9", "2 1.00 5 4 9", "3 1.00 5 4 9",
                       "4 1.00 5 4 9", "5 1.00 5 4 9", "999999 1.00 5 4 9"};
    // Shelf life keeps 0 to 999; 1000, negatives, text and empty cells store 0.
    QTest::newRow("shelf life") << SheetRows{Row("1", "1", "0"),    Row("2", "1", "999"),
                                             Row("3", "1", "1000"), Row("4", "1", "-1"),
                                             Row("5", "1", "two"),  Row("6", "1", "")}
                                << QStringList{"1 1.00 0 4 9", "2 1.00 999 4 9", "3 1.00 0 4 9",
                                               "4 1.00 0 4 9", "5 1.00 0 4 9",   "6 1.00 0 4 9"};
    // Template cells 1 to 5 index Templates(); 0, 6, empty and text fall back to 4 and 9.
    QTest::newRow("templates") << SheetRows{
        Row("1", "1", "5", "0", "6"), Row("2", "1", "5", "", "x"), Row("3", "1", "5", "3", "5"),
        Row("4", "1", "5", "5",
            "2")} << QStringList{"1 1.00 5 4 9", "2 1.00 5 4 9", "3 1.00 5 6 13", "4 1.00 5 8 10"};
    // A row of seven empty cells is skipped even with a note in column H, so the last row's PLU is
    // 4, not 5.
    QTest::newRow("seven empty cells are no good, columns past G are ignored")
        << SheetRows{Row("3"), QStringList(7, QString()) << QStringLiteral("note"), Row("")}
        << QStringList{"3 1.00 5 4 9", "4 1.00 5 4 9"};
    // Whole numbers read as QString::toLongLong reads them.
    QTest::newRow("numbers with blanks, signs and leading zeros")
        << SheetRows{Row(" 7 ", "1", QStringLiteral("\u00A012\t"), " 2 ", "5 "),
                     Row("007", "1", "-0", "+3", "-2"), Row("+9", "1", "+5", "1.0", "2 "),
                     Row("0000000000000000000000011", "1", "00000000000000000000999"),
                     Row("9223372036854775808", "1", "1e2", "٣", "")}
        << QStringList{"7 1.00 12 5 13", "8 1.00 -0 6 9", "9 1.00 +5 4 10",
                       "11 1.00 00000000000000000000999 4 9", "12 1.00 0 4 9"};
    // A single blank in the price column makes the row a good: price 0.00, shelf life 0 and PLU 4.
    QTest::newRow("a row holding only a blank is a good")
        << SheetRows{Row("3"), QStringList{"", "", " ", "", "", "", ""}, Row("")}
        << QStringList{"3 1.00 5 4 9", "4 0.00 0 4 9", "5 1.00 5 4 9"};
}

void TestGoodsImport::pluAndNumbers()
{
    QFETCH(SheetRows, rows);
    QFETCH(QStringList, expected);
    std::vector<ImportedGood> goods;
    QString message;
    QVERIFY2(
        ConvertSheetToGoods(Sheet(rows), Templates(), LocaleDecimalSeparator(), &goods, &message),
        qPrintable(message));
    QStringList described;
    for (const ImportedGood &good : goods)
        described << Describe(good);
    QCOMPARE(described, expected);
}

void TestGoodsImport::prices_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("stored");  // "." for the separator; empty when refused
    QTest::addColumn<QString>("refusal"); // what the message says when refused

    const QString notNumber = QStringLiteral("не является числом");
    const QString outOfRange = QStringLiteral("вне пределов");
    QTest::newRow("whole") << "318"
                           << "318.00" << QString();
    QTest::newRow("point") << "318.5"
                           << "318.50" << QString();
    // One comma followed by three digits is still a decimal. The third decimal is dropped, not
    // rounded: 318,567 gives 318.56.
    QTest::newRow("single comma stays decimal, third decimal cut") << "318,567"
                                                                   << "318.56" << QString();
    QTest::newRow("empty is zero") << ""
                                   << "0.00" << QString();
    QTest::newRow("blanks around") << " 0 "
                                   << "0.00" << QString();
    QTest::newRow("highest") << "999999,99"
                             << "999999.99" << QString();
    // With both marks present, the last one is the decimal and the other marks groups of three.
    QTest::newRow("point groups, comma decimal") << "1.234,56"
                                                 << "1234.56" << QString();
    QTest::newRow("comma groups, point decimal") << "1,234.56"
                                                 << "1234.56" << QString();
    QTest::newRow("space groups") << "1 234,56"
                                  << "1234.56" << QString();
    QTest::newRow("no-break space groups")
        << QStringLiteral("12\u00A0345.5") << "12345.50" << QString();
    QTest::newRow("thin space groups") << QStringLiteral("1\u2009234") << "1234.00" << QString();
    QTest::newRow("narrow no-break space groups")
        << QStringLiteral("999\u202F999,99") << "999999.99" << QString();
    // The groups are well formed and read as 1234567.5, so the refusal is for the range, not the
    // form.
    QTest::newRow("two groups of commas, above the highest")
        << "1,234,567.5" << QString() << outOfRange;
    QTest::newRow("repeated point groups, above the highest")
        << "1.234.567" << QString() << outOfRange;
    QTest::newRow("negative") << "-5" << QString() << outOfRange;
    QTest::newRow("seven digits") << "1000000" << QString() << outOfRange;
    QTest::newRow("currency") << QStringLiteral("318 руб.") << QString() << notNumber;
    QTest::newRow("letters") << "abc" << QString() << notNumber;
    // Groups must be exactly three digits, so "1.2.3", "12 34" and "1234,567.5" are not numbers.
    QTest::newRow("malformed point groups") << "1.2.3" << QString() << notNumber;
    QTest::newRow("short group after a space") << "12 34" << QString() << notNumber;
    QTest::newRow("long first group") << "1234,567.5" << QString() << notNumber;
    QTest::newRow("groups after the decimal") << "1.234,567.8" << QString() << notNumber;
    QTest::newRow("spaces and points both grouping") << "1 234.567,5" << QString() << notNumber;
    QTest::newRow("only a separator") << "," << QString() << notNumber;
    // Read from the characters, these keep what the rule always gave.
    QTest::newRow("blanks and tabs around")
        << QStringLiteral("\t 12.50 \u00A0") << "12.50" << QString();
    // ".5" is stored as ".50": the text keeps its own form, and no leading zero is added.
    QTest::newRow("leading separator") << ".5"
                                       << ".50" << QString();
    QTest::newRow("trailing separator") << "5,"
                                        << "5.00" << QString();
    QTest::newRow("leading zeros kept") << "007,5"
                                        << "007.50" << QString();
    // Leading zeros stay in the stored text and do not count toward the limit, so 000999999,999
    // passes and is cut to two decimals.
    QTest::newRow("leading zeros do not count to the limit") << "000999999,999"
                                                             << "000999999.99" << QString();
    // -0,00 is zero and is stored without the sign, while -0,001 is below zero and refused.
    QTest::newRow("negative zero") << "-0,00"
                                   << "0.00" << QString();
    QTest::newRow("negative below a hundredth") << "-0,001" << QString() << outOfRange;
    QTest::newRow("space groups above the highest") << "1 234 567" << QString() << outOfRange;
    QTest::newRow("thirty digits") << "123456789012345678901234567890" << QString() << outOfRange;
    QTest::newRow("exponent") << "1e3" << QString() << notNumber;
    // Unlike PLU and shelf life, a plus sign makes a price not a number.
    QTest::newRow("plus sign") << "+5" << QString() << notNumber;
    QTest::newRow("minus alone") << "-" << QString() << notNumber;
    QTest::newRow("blank after the minus") << "- 5" << QString() << notNumber;
    QTest::newRow("tab inside") << QStringLiteral("1\t234") << QString() << notNumber;
    QTest::newRow("last group short") << "1.234.56" << QString() << notNumber;
    QTest::newRow("space before the first group")
        << QStringLiteral("1 \u2009234") << QString() << notNumber;
    QTest::newRow("space in the decimals") << "12,3 4" << QString() << notNumber;
    QTest::newRow("Arabic-Indic digits")
        << QStringLiteral("\u0661\u0662") << QString() << notNumber;
}

// A price cell reads as the number it shows, or the import stops at that
// cell; a refused row leaves no goods behind.
void TestGoodsImport::prices()
{
    QFETCH(QString, cell);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    std::vector<ImportedGood> goods;
    QString message;
    const bool converted = ConvertSheetToGoods(Sheet({Row("1", cell)}), Templates(),
                                               LocaleDecimalSeparator(), &goods, &message);
    // An accepted cell gives exactly one good, whose price must equal stored once the locale
    // separator is turned into ".".
    if (refusal.isEmpty()) {
        QVERIFY2(converted, qPrintable(message));
        QCOMPARE(goods.size(), size_t(1));
        QString price = goods[0].price;
        QCOMPARE(price.replace(Sep(), QStringLiteral(".")), stored);
        return;
    }
    QVERIFY(!converted);
    // Refusals report sheet row 2, since the title is row 1, and column D, and quote the cell as
    // written.
    QVERIFY2(message.startsWith(QStringLiteral("Строка 2, столбец D: цена \"") + cell + "\""),
             qPrintable(message));
    QVERIFY2(message.contains(refusal), qPrintable(message));
}

void TestGoodsImport::formulas_data()
{
    using Places = QVector<SheetCells::Place>;
    QTest::addColumn<Places>("uncalculated"); // as the sheet counts, from 1
    QTest::addColumn<QString>("refusal");     // empty: the import goes on

    // {3, 4} is sheet row 3, column D: the second good's price.
    QTest::newRow("price of the second good") << Places{{3, 4}} << "Строка 3, столбец D: ";
    QTest::newRow("PLU") << Places{{2, 1}} << "Строка 2, столбец A: ";
    // Of two uncalculated cells, the one in the earlier row is reported, even though its column
    // comes later.
    QTest::newRow("first in row order named") << Places{{3, 2}, {4, 1}} << "Строка 3, столбец B: ";
    QTest::newRow("title row is never read") << Places{{1, 4}} << QString();
    QTest::newRow("past the seventh column") << Places{{2, 8}, {3, 9}} << QString();
}

// A formula without a saved value in a cell the import reads stops it with
// the cell's place and what to do; elsewhere it does not matter.
void TestGoodsImport::formulas()
{
    QFETCH(QVector<SheetCells::Place>, uncalculated);
    QFETCH(QString, refusal);
    SheetCells sheet = Sheet({Row("1"), Row("2"), Row("3")});
    // The cells themselves hold normal values, so only the uncalculated list can stop the import.
    sheet.uncalculated = uncalculated;
    std::vector<ImportedGood> goods;
    QString message;
    const bool converted =
        ConvertSheetToGoods(sheet, Templates(), LocaleDecimalSeparator(), &goods, &message);
    if (refusal.isEmpty()) {
        QVERIFY2(converted, qPrintable(message));
        QCOMPARE(goods.size(), size_t(3));
        return;
    }
    QVERIFY(!converted);
    QVERIFY2(message.startsWith(refusal), qPrintable(message));
    // The message must also tell the user to save the workbook, through the word "сохраните".
    QVERIFY2(message.contains(QStringLiteral("сохраните")), qPrintable(message));
}

void TestGoodsImport::texts()
{
    const QString longName = QString(300, QLatin1Char('n'));
    const QString longIngredients = QStringLiteral("a|b ") + QString(1600, QLatin1Char('i'));
    const SheetCells sheet =
        Sheet({{"1", longName, longIngredients, "1", "1", "1", "1"},
               {"2", "Сыр\r\nроссийский\nмолодой", "соль\rвода", "", "", "", ""}});
    std::vector<ImportedGood> goods;
    QString message;
    QVERIFY(ConvertSheetToGoods(sheet, Templates(), LocaleDecimalSeparator(), &goods, &message));
    // The second row's empty price, shelf life and templates still make a good.
    QCOMPARE(goods.size(), size_t(2));
    // The name is cut to 250 characters in both of its forms.
    QCOMPARE(goods[0].name, QString(250, QLatin1Char('n')));
    QCOMPARE(goods[0].visibleName, QString(250, QLatin1Char('n')));
    // Stored ingredients keep the first 1500 characters, bar included. The visible form turns "|"
    // into a space and stops at 255 characters: "a b " plus 251 i.
    QCOMPARE(goods[0].ingredients, longIngredients.left(1500));
    QCOMPARE(goods[0].visibleIngredients,
             (QStringLiteral("a b ") + QString(251, QLatin1Char('i'))));
    // CR LF, LF and CR each become one "|" line break in the name and one space in the visible
    // name.
    QCOMPARE(goods[1].name, QStringLiteral("Сыр|российский|молодой"));
    QCOMPARE(goods[1].visibleName, QStringLiteral("Сыр российский молодой"));
    QCOMPARE(goods[1].ingredients, QStringLiteral("соль|вода"));
}

// Every cut counts characters: an emoji (two UTF-16 units) at the edge is
// kept whole, never split into a lone surrogate.
void TestGoodsImport::cutsKeepCharactersWhole_data()
{
    QTest::addColumn<int>("column"); // 1 name, 2 ingredients
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("visible"); // the cut of the one-line form
    QTest::newRow("name") << 1 << 250 << false;
    QTest::newRow("visible name") << 1 << 250 << true;
    QTest::newRow("ingredients") << 2 << 1500 << false;
    QTest::newRow("visible ingredients") << 2 << 255 << true;
}

void TestGoodsImport::cutsKeepCharactersWhole()
{
    QFETCH(int, column);
    QFETCH(int, limit);
    QFETCH(bool, visible);
    // U+1F9C0 takes two UTF-16 units.
    const QString cheese = QStringLiteral("\U0001F9C0");
    // kept is limit characters but limit + 1 units. A cut by units at limit would end on this
    // emoji's high surrogate.
    const QString kept = QString(limit - 1, QChar(0x0436)) + cheese;
    QStringList row = Row("1");
    // A second emoji and an x follow, so the cell is longer than the limit.
    row[column] = kept + cheese + QStringLiteral("x");
    std::vector<ImportedGood> goods;
    QString message;
    QVERIFY(
        ConvertSheetToGoods(Sheet({row}), Templates(), LocaleDecimalSeparator(), &goods, &message));
    QCOMPARE(goods.size(), size_t(1));
    const ImportedGood &good = goods[0];
    const QString cut = column == 1 ? (visible ? good.visibleName : good.name)
                                    : (visible ? good.visibleIngredients : good.ingredients);
    QCOMPARE(cut, kept);
    // The last unit must not be a high surrogate, so the emoji was kept whole rather than halved.
    QVERIFY(!cut.back().isHighSurrogate());
}

// Each text goes to the database on its own: a lone surrogate at the end of
// one (a sheet's "_xD83D_") becomes U+FFFD there, never the first half of a
// character finished by the next text.
void TestGoodsImport::textsWrittenEachOnItsOwn()
{
    ImportedGood good;
    good.plu = 5;
    // The name ends with a lone high surrogate and the visible name starts with a lone low one;
    // written together they would form one emoji.
    good.name = QStringLiteral("ab") + QChar(0xD83D);
    good.visibleName = QChar(0xDE00) + QStringLiteral("c");
    good.ingredients = QStringLiteral("Сыр \U0001F9C0");
    good.visibleIngredients = good.ingredients;
    good.price = QStringLiteral("1.00");
    good.shelfLife = QStringLiteral("3");
    // Built by hand, skipping the sheet, with ok and goodsCount set as a successful conversion
    // would set them.
    PreparedGoodsImport prepared;
    prepared.result.ok = true;
    prepared.result.goodsCount = 1;
    prepared.goods = {good};
    // The import replaces the seven demonstration goods, so the one row read back is this good.
    const GoodsImportResult result = ApplyGoodsImport(m_db, prepared);
    QVERIFY2(result.ok, qPrintable(result.message));
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("select Name, VisibleName, Ingredients from Goods")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("ab\uFFFD"));
    QCOMPARE(query.value(1).toString(), QStringLiteral("\uFFFDc"));
    // A complete surrogate pair survives unchanged.
    QCOMPARE(query.value(2).toString(), good.ingredients);
}

// The goods' texts share large blocks: each still behaves as a text of its
// own, terminated, changed without touching its neighbours, and whole when
// the others and the sheet are gone.
void TestGoodsImport::textsStayApart()
{
    constexpr int kGoods = 3000; // texts enough for several blocks
    const auto name = [](int plu) { return QStringLiteral("Товар %1|упаковка").arg(plu); };
    const auto ingredients = [](int plu) { return QStringLiteral("состав %1").arg(plu); };
    SheetRows rows;
    // Prices are written with a comma but converted with '.' as the separator, so each is stored
    // as "N.50"; PLU 1234 gives "234.50".
    for (int plu = 1; plu <= kGoods; ++plu)
        rows << QStringList{QString::number(plu),      name(plu),
                            ingredients(plu),          QStringLiteral("%1,5").arg(plu % 1000),
                            QString::number(plu % 30), QStringLiteral("1"),
                            QStringLiteral("1")};
    std::vector<ImportedGood> goods;
    QString message;
    QVERIFY2(ConvertSheetToGoods(Sheet(rows), Templates(), QLatin1Char('.'), &goods, &message),
             qPrintable(message));
    QCOMPARE(goods.size(), size_t(kGoods));
    // Three goods are changed in different ways after conversion. The loop checks that only those
    // goods changed, so writing to one text never alters the storage it shares with the others.
    goods[0].name += QLatin1Char('!');
    goods[1].name[0] = QLatin1Char('X');
    goods[2].price.prepend(QLatin1Char('0'));
    for (int i = 0; i < kGoods; ++i) {
        const ImportedGood &good = goods[std::size_t(i)];
        const int plu = i + 1;
        QString expectedName = name(plu);
        if (i == 0)
            expectedName += QLatin1Char('!');
        if (i == 1)
            expectedName[0] = QLatin1Char('X');
        QCOMPARE(good.name, expectedName);
        QCOMPARE(good.visibleName, name(plu).replace(QLatin1Char('|'), QLatin1Char(' ')));
        QCOMPARE(good.ingredients, ingredients(plu));
        QCOMPARE(good.price, (i == 2 ? QStringLiteral("0") : QString())
                                 + QStringLiteral("%1.50").arg(plu % 1000));
        QCOMPARE(good.shelfLife, QString::number(plu % 30));
        for (const QString *text : {&good.name, &good.visibleName, &good.ingredients,
                                    &good.visibleIngredients, &good.price, &good.shelfLife})
            QCOMPARE(text->utf16()[text->size()], ushort(0));
    }
    // The last good left holds its block alone and may grow in place.
    ImportedGood last = goods.back();
    // Clearing the vector drops every other good, leaving the copy as the only user of its
    // storage.
    goods.clear();
    last.ingredients += QStringLiteral(", соль");
    last.name.append(QString(100, QLatin1Char('n')));
    QCOMPARE(last.ingredients, ingredients(kGoods) + QStringLiteral(", соль"));
    QCOMPARE(last.name, name(kGoods) + QString(100, QLatin1Char('n')));
    // Appending to the ingredients left the visible ingredients as they were.
    QCOMPARE(last.visibleIngredients, ingredients(kGoods));
}

void TestGoodsImport::replacesCatalogue()
{
    const GoodsImportResult result =
        ImportGoodsFromSpreadsheet(m_db, Path(QStringLiteral("good.xlsx")), 40);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.goodsCount, 3);
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral(
        "select ID, PLU, Code, Name, VisibleName, Ingredients, VisibleIngredients, Price, "
        "ShelfLife, "
        "NameTextAlignmentID, BarcodePrefix, MainLabelFormatNumber, TotalLabelFormatNumber "
        "from Goods order by rowid")));
    QStringList rows;
    while (query.next()) {
        QStringList values;
        // 13 columns, matching the select list. Prices get "." so the expectation holds under any
        // locale.
        for (int i = 0; i < 13; ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char(';')).replace(Sep(), QStringLiteral("."));
    }
    // Empty cells are empty text, not NULL.
    QVERIFY(query.exec(QStringLiteral(
        "select count(*) from Goods where Name is null or VisibleName is null or Ingredients is "
        "null or VisibleIngredients is null or Price is null or ShelfLife is null or Code is "
        "null")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    // The demonstration templates have 40 mm ones on buttons 2 and 3 only
    // (main 5 and 6, total 10 and 11): the others store -1.
    QCOMPARE(
        rows,
        (QStringList{
            "7;7;7;Молоко;Молоко;;;80.00;5;0;0;-1;-1",
            "25;25;25;Сыр|российский;Сыр российский;молоко|соль;молоко соль;318.50;30;0;0;-1;-1",
            "26;26;26;Хлеб;Хлеб;;;42.10;0;0;0;5;-1"}));
}

void TestGoodsImport::allOrNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named"); // what the message must name

    // Each file must fail before anything changes. For write_fails.xlsx, the changes must be
    // rolled back after the trigger aborts an insert.
    QTest::newRow("missing file") << "absent.xlsx"
                                  << "absent.xlsx";
    QTest::newRow("not a workbook") << "notes.xls"
                                    << "notes.xls";
    QTest::newRow("password protected") << "locked.xlsx"
                                        << "locked.xlsx";
    QTest::newRow("six columns") << "few_columns.xlsx"
                                 << "few_columns.xlsx";
    QTest::newRow("no PLU left") << "plu_exhausted.xlsx"
                                 << "Строка 15, столбец B: ";
    QTest::newRow("negative price") << "negative_price.xlsx"
                                    << "Строка 15, столбец E: ";
    QTest::newRow("price too high") << "price_too_high.xlsx"
                                    << "Строка 2, столбец D: ";
    QTest::newRow("formula without its value") << "formula_price.xlsx"
                                               << "Строка 3, столбец D: ";
    QTest::newRow(".xls formulas without values") << "formulas.xls"
                                                  << "Строка 2, столбец D: ";
    QTest::newRow("price is text") << "price_text.xlsx"
                                   << "Строка 3, столбец D: цена \"318 руб.\"";
    QTest::newRow("write fails after the first good") << "write_fails.xlsx"
                                                      << "disk is full";
}

void TestGoodsImport::allOrNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, named);
    const QStringList before = GoodsRows();
    const GoodsImportResult result = ImportGoodsFromSpreadsheet(m_db, Path(file), 30);
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(named), qPrintable(result.message));
    QVERIFY2(result.message.endsWith(QStringLiteral("Справочник товаров не изменён.")),
             qPrintable(result.message));
    // The catalogue must match, row for row, what it was before.
    QCOMPARE(GoodsRows(), before);
    // The connection is usable afterwards: no transaction was left open.
    QSqlQuery query(m_db);
    // A plain write and a new transaction must both succeed; beginning one would fail if the
    // import had left a transaction open.
    QVERIFY(query.exec(QStringLiteral("update Goods set Price = Price")));
    QVERIFY(m_db.transaction());
    QVERIFY(m_db.rollback());
}

void TestGoodsImport::farReferences_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("named"); // the start of the refusal; empty: imported
    QTest::addColumn<int>("goods");

    // A row past 1048576, the last sheet row, or a column past XFD is refused with the place as
    // written, even a 23-digit row number.
    QTest::newRow("cell far down") << "far_reference.xlsx"
                                   << "Строка 999999999, столбец A: " << 0;
    QTest::newRow("row attribute far down") << "far_row.xlsx"
                                            << "Строка 2147483647, столбец A: " << 0;
    QTest::newRow("column past XFD") << "past_xfd.xlsx"
                                     << "Строка 2, столбец XFE: " << 0;
    QTest::newRow("one row past the last") << "row_past_last.xlsx"
                                           << "Строка 1048577, столбец A: " << 0;
    QTest::newRow("row number longer than any")
        << "long_digits.xlsx"
        << "Строка 99999999999999999999999, столбец A: " << 0;
    // The last cell, and 2000 rows reaching XFD, must be read within the time and memory bounds.
    QTest::newRow("last row and column exist") << "last_cell.xlsx" << QString() << 1;
    QTest::newRow("2000 rows reaching column XFD") << "wide_rows.xlsx" << QString() << 2000;
}

// Imports `path` with the project's bytes taken before; fails past
// `milliseconds` or when the process's peak memory passes 400 MB (1 GB under
// AddressSanitizer, whose shadow and quarantine of freed memory count too).
void TestGoodsImport::ImportBounded(const QString &path, int milliseconds, QByteArray *before,
                                    GoodsImportResult *result)
{
    // The project's bytes are read before the import, so callers can show that a refused import
    // left the file exactly as it was.
    QFile project(Path(QStringLiteral("project.mdb")));
    QVERIFY(project.open(QIODevice::ReadOnly));
    *before = project.readAll();
    project.close();

    QElapsedTimer timer;
    timer.start();
    *result = ImportGoodsFromSpreadsheet(m_db, path, 30);
    // A failing QVERIFY here returns only from this helper, so callers check currentTestFailed
    // before using result.
    QVERIFY2(timer.elapsed() < milliseconds, qPrintable(QString::number(timer.elapsed())));
    // ru_maxrss is the peak resident size in kilobytes on Linux, taken over the whole process so
    // far, so earlier tests count toward it too.
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_SELF, &usage), 0);
    // 1024 * 1024 KB is 1 GB and 400 * 1024 KB is 400 MB.
    const long peakKb = SanitizedBuild() ? 1024 * 1024 : 400 * 1024;
    QVERIFY2(usage.ru_maxrss < peakKb, qPrintable(QString::number(usage.ru_maxrss)));
}

// References at and past the sheet's end: past it the import stops with the
// cell's place and the project file stays byte for byte; up to it the import
// reads what it needs, quickly and without sizing anything by the reference.
void TestGoodsImport::farReferences()
{
    QFETCH(QString, file);
    QFETCH(QString, named);
    QFETCH(int, goods);
    QByteArray before;
    GoodsImportResult result;
    // Allows 20 seconds for each of these files.
    ImportBounded(Path(file), 20000, &before, &result);
    // A failed bound leaves result unusable, so the row ends here.
    if (QTest::currentTestFailed())
        return;
    if (named.isEmpty()) {
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.goodsCount, goods);
        return;
    }
    QVERIFY(!result.ok);
    QVERIFY2(result.message.startsWith(named), qPrintable(result.message));
    QVERIFY2(result.message.endsWith(QStringLiteral("Справочник товаров не изменён.")),
             qPrintable(result.message));
    QFile project(Path(QStringLiteral("project.mdb")));
    QVERIFY(project.open(QIODevice::ReadOnly));
    QCOMPARE(project.readAll(), before);
}

// Hostile .xlsx files, small on disk and huge once inflated: each ends within
// seconds and a bounded memory with the damaged-file message and the project
// file byte for byte as it was, or, for a cell longer than any column holds,
// is read with the cell cut.
void TestGoodsImport::bombs_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("price"); // of the one good read; empty: refused

    using namespace BombSheets;
    // piece is filled by Megabytes, whose return value is passed as the repeat count beside it.
    QByteArray piece;
    const ZipEntry strings = Strings();

    // A 1 MiB run of spaces, kGigabyte >> 20 times over, must be refused as damaged.
    QTest::newRow("1 GB of spaces")
        << Workbook(Sheet(SheetHead(), QByteArray(1 << 20, ' '), kGigabyte >> 20), strings)
        << QString();

    // Elements that deflate well under a bomb's ratio: read through in
    // pieces, a gigabyte of them ends in seconds and holds nothing.
    const quint64 elementPieces =
        Megabytes("<x a=\"" + Varied(290, "abcdefgh") + "\"/>", kGigabyte, &piece);
    // Size alone does not cause a refusal: this gigabyte is read through, and the one good's price
    // comes out.
    QTest::newRow("1 GB of elements")
        << Workbook(Sheet(SheetHead(), piece, elementPieces), strings) << QStringLiteral("12.50");

    ZipEntry lying = Sheet(SheetHead(), QByteArray(1 << 20, ' '), kGigabyte >> 20);
    // The entry records 1 MiB while inflating to far more; that mismatch alone must be refused.
    lying.recordedSize = 1 << 20;
    QTest::newRow("part recording less than it inflates") << Workbook(lying, strings) << QString();

    const quint64 stringPieces = Megabytes(
        "<si><t>" + Varied(290, "abcdefghijklmnopqrstuvwxyz") + "</t></si>", kGigabyte, &piece);
    // A gigabyte of shared strings must be refused, even though the sheet itself is small.
    QTest::newRow("1 GB of shared strings")
        << Workbook(Sheet(SheetHead()), Strings(piece, stringPieces)) << QString();

    // 100 MB of digits after "7.5000": the cell is cut to what a column
    // holds and read as the same price.
    const quint64 digitPieces = Megabytes(Varied(300, "0123456789"), 100'000'000, &piece);
    // The price cell starts "7.5000" and goes on with 100 MB of digits; after the cut it must
    // still read as 7.50.
    QTest::newRow("100 MB price cell") << Workbook(
        Sheet(SheetHead("<c r=\"D2\"><v>7.5000"), piece, digitPieces, "</v></c>" + kSheetTail),
        strings) << QStringLiteral("7.50");

    // Well formed, but nested far deeper than any workbook part.
    QTest::newRow("deep nesting") << Workbook(
        Sheet(SheetHead() + QByteArray("<x>").repeated(100000), {}, 0,
              QByteArray("</x>").repeated(100000) + kSheetTail),
        strings) << QString();

    // Each entity ten of the one before: a billion characters from "&j;".
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaa\">";
    for (char entity = 'b'; entity <= 'j'; ++entity) {
        const QByteArray previous = QByteArray("&") + char(entity - 1) + ";";
        laughs += QByteArray("<!ENTITY ") + entity + " \"" + previous.repeated(10) + "\">";
    }
    laughs += "]>";
    QTest::newRow("entity declarations")
        << Workbook(Sheet(laughs + SheetHead().mid(21).replace("<v>7</v>", "<v>&j;</v>")), strings)
        << QString();
}

void TestGoodsImport::bombs()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, price);
    // Expected prices are written with "." but stored with the locale's separator.
    price.replace(QLatin1Char('.'), QLocale().decimalPoint());
    const QString path = Path(QStringLiteral("bomb.xlsx"));
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The QFile is scoped so the archive is closed before the import opens it.
        QCOMPARE(out.write(file), file.size());
    }
    // Frees the archive's bytes before the import, so they do not add to its memory peak.
    file.clear();
    QByteArray before;
    GoodsImportResult result;
    // Allows 60 seconds for each archive.
    ImportBounded(path, 60000, &before, &result);
    if (QTest::currentTestFailed())
        return;

    if (!price.isEmpty()) {
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.goodsCount, 1);
        QSqlQuery query(m_db);
        QVERIFY(query.exec(QStringLiteral("select PLU, Name, Price from Goods")));
        QVERIFY(query.next());
        // An accepted archive must give the one good PLU 7, named Milk, with the row's price.
        QCOMPARE(query.value(0).toInt(), 7);
        QCOMPARE(query.value(1).toString(), QStringLiteral("Milk"));
        QCOMPARE(query.value(2).toString(), price);
        return;
    }
    QVERIFY(!result.ok);
    // A refusal must be exactly the damaged-file message for this path, whatever kind of archive
    // caused it.
    QCOMPARE(result.message, GoodsImportTexts::ReadFailed(SheetReadError::Damaged, path));
    QFile project(Path(QStringLiteral("project.mdb")));
    QVERIFY(project.open(QIODevice::ReadOnly));
    QCOMPARE(project.readAll(), before);
}

QTEST_GUILESS_MAIN(TestGoodsImport)
#include "TestGoodsImport.moc"
