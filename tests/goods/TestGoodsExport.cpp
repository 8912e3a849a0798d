/*
 * Exercises the goods export to a spreadsheet and to a key-list document against a small SQLite
 * project built fresh for each test. init writes an empty stored project image into a new
 * temporary folder, opens it under one named connection and inserts three goods with keypad keys.
 * cleanup closes and removes that connection and deletes the folder, so each test and data row
 * starts from the same rows. Written files are read back through ReadOfficeFile as JSON describing
 * cells, widths, tables and paragraphs, and the assertions compare that JSON. Other tests check
 * that a failed write leaves the target untouched, and that an export sweeps stale temporary files
 * but not live ones.
 */
#include "app/LeftoverTemporaryFiles.h"
#include "goods/FileReplacement.h"
#include "goods/GoodsDocxExport.h"
#include "goods/GoodsImport.h"
#include "goods/GoodsView.h"
#include "goods/GoodsXlsxExport.h"
#include "project/ProjectImages.h"

#include "OfficePython.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// QTest calls init before and cleanup after every data row, so m_dir and m_db are replaced each
// time while m_cellsBook survives across rows.
class TestGoodsExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void spreadsheetCells_data();
    void spreadsheetCells();
    void spreadsheetLayout();
    void documentLayout();
    void documentKeys_data();
    void documentKeys();
    void failedWriteKeepsOldFile_data();
    void failedWriteKeepsOldFile();
    void exportThenImport();
    void leftoversOfAKilledExport_data();
    void leftoversOfAKilledExport();

private:
    // Valid only between init and cleanup, since cleanup resets m_dir and the folder with it.
    QString Path(const QString &name) const { return m_dir->filePath(name); }
    // Binds the values positionally in list order. A failing prepare or exec fails the current
    // test with the driver's error, but QVERIFY returns only from this helper, so the calling test
    // goes on running.
    void Exec(const QString &sql, const QVariantList &values = {});
    // Returns one string per good in PLU order, with the selected values joined by ';'. When the
    // query itself fails, the only row is the error text, so a comparison against expected rows
    // fails and shows that text.
    QStringList Goods(const QString &columns);

    // Held through a pointer so cleanup can delete the folder and init can make a new one for
    // every row.
    std::unique_ptr<QTemporaryDir> m_dir;
    QSqlDatabase m_db;
    // The fixture is the same for every row of spreadsheetCells: read it back once.
    QJsonObject m_cellsBook;
};

namespace {
// Named so the tests never touch Qt's default connection; cleanup must drop every handle to it
// before removeDatabase.
const QString kConnection = QStringLiteral("export-test");

// Writes a price the way the project stores it, with the locale's decimal point: under a comma
// locale "318.50" becomes "318,50".
QString Price(const char *text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
}
} // namespace

void TestGoodsExport::Exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    QVERIFY(query.prepare(sql));
    for (const QVariant &value : values)
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

QStringList TestGoodsExport::Goods(const QString &columns)
{
    QStringList rows;
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("select %1 from Goods order by PLU").arg(columns)))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < columns.count(QLatin1Char(',')) + 1; ++i)
            values << query.value(i).toString();
        rows << values.join(QLatin1Char(';'));
    }
    return rows;
}

// An empty project of the edition with direct upload and three goods: a
// two-line name on keys 3, 7 and 25, a name that looks like a formula
// without templates, and a good without a name on "no template" (-1).
void TestGoodsExport::init()
{
    // A fresh folder per row keeps files from one row out of the next; failedWriteKeepsOldFile
    // relies on this when it lists every file.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString path = Path(QStringLiteral("project.mdb"));
    QString error;
    QVERIFY2(WriteStoredImage(EmptyProjectImageName(2), path, &error), qPrintable(error));
    // Owner read and write are set before the connection opens, since the tests insert, update and
    // drop tables in this file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(path);
    QVERIFY(m_db.open());
    const QString insert = QStringLiteral(
        "insert into Goods (ID, PLU, Code, Name, VisibleName, Ingredients, VisibleIngredients, "
        "Price, ShelfLife, MainLabelFormatNumber, TotalLabelFormatNumber) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A default QVariant binds as SQL NULL, giving the good with PLU 2 no ingredients and no
    // templates.
    const QVariant null;
    // Good 5 stores its name and ingredient lines split by '|' and a one-line visible form with
    // spaces. Its templates 9 and 24 are what the F3 and G3 rows of spreadsheetCells read back.
    Exec(insert, {5, 5, "5", "Сыр|российский", "Сыр российский", "молоко|соль", "молоко соль",
                  Price("318.50"), "12", 9, 24});
    Exec(insert,
         {2, 2, "2", "=SUM(A1:A2)", "=SUM(A1:A2)", null, null, Price("0.00"), "", null, null});
    // Good 9 has a NULL name, empty ingredients, the text shelf life "abc" and -1 for both
    // templates.
    Exec(insert, {9, 9, "9", null, null, "", "", Price("7.05"), "abc", -1, -1});
    // Three keys point to good 5, so the key-list document must gather them into one cell.
    Exec(QStringLiteral("update Keypad set GoodsID = 5 where Key in (3, 7, 25)"));
    Exec(QStringLiteral("update Keypad set GoodsID = 9 where Key = 4"));
    Exec(QStringLiteral("update Keypad set GoodsID = 2 where Key = 12"));
}

void TestGoodsExport::cleanup()
{
    m_db.close();
    // The member handle is replaced before removeDatabase, which otherwise warns that the
    // connection is still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(kConnection);
    // Deleting the folder removes the project and every exported file.
    m_dir.reset();
}

void TestGoodsExport::spreadsheetCells_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("type"); // openpyxl's: n number, s text
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("wrap");

    // Rows follow PLU order under the header: row 2 is PLU 2, row 3 is PLU 5, row 4 is PLU 9.
    // Columns A to G are PLU, name, ingredients, price, shelf life, main template and total
    // template.
    QTest::newRow("PLU") << "A2" << QVariant(2) << "n"
                         << "0" << true;
    QTest::newRow("formula-like name stays text") << "B2" << QVariant("=SUM(A1:A2)") << "s"
                                                  << "General" << false;
    QTest::newRow("zero price") << "D2" << QVariant(0) << "n"
                                << "0" << false;
    // NULL templates export as 1 and -4, while -1 in the database exports as -4 and -9, as the F4
    // and G4 rows expect.
    QTest::newRow("empty template is 4, main") << "F2" << QVariant(1) << "n"
                                               << "General" << false;
    QTest::newRow("empty template is 4, total") << "G2" << QVariant(-4) << "n"
                                                << "General" << false;
    QTest::newRow("name lines joined by bar") << "B3" << QVariant("Сыр|российский") << "s"
                                              << "General" << false;
    QTest::newRow("ingredients") << "C3" << QVariant("молоко|соль") << "s"
                                 << "General" << false;
    // The stored price text must come out as the number 318.5 whichever decimal point the locale
    // uses.
    QTest::newRow("price read under the locale") << "D3" << QVariant(318.5) << "n"
                                                 << "0" << false;
    // A shelf life that reads as a whole number becomes a numeric cell; "abc" in E4 stays text.
    QTest::newRow("shelf life number") << "E3" << QVariant(12) << "n"
                                       << "General" << false;
    QTest::newRow("40 mm main template 9") << "F3" << QVariant(6) << "n"
                                           << "General" << false;
    QTest::newRow("40 mm total template 24") << "G3" << QVariant(16) << "n"
                                             << "General" << false;
    QTest::newRow("shelf life text") << "E4" << QVariant("abc") << "s"
                                     << "General" << false;
    QTest::newRow("no template, main") << "F4" << QVariant(-4) << "n"
                                       << "General" << false;
    QTest::newRow("no template, total") << "G4" << QVariant(-9) << "n"
                                        << "General" << false;
}

void TestGoodsExport::spreadsheetCells()
{
    QFETCH(QString, ref);
    QFETCH(QVariant, value);
    QFETCH(QString, type);
    QFETCH(QString, format);
    QFETCH(bool, wrap);
    // The first row writes and reads the workbook. Later rows reuse the JSON even though cleanup
    // has deleted the file, which holds because init rebuilds identical goods.
    if (m_cellsBook.isEmpty()) {
        const QString out = Path(QStringLiteral("goods.xlsx"));
        QString error;
        QVERIFY2(WriteGoodsXlsx(m_db, GoodsView(), out, &error), qPrintable(error));
        m_cellsBook = ReadOfficeFile(QStringLiteral("xlsx"), out);
    }
    QJsonObject cell;
    // A linear scan: if two cells shared a ref, the last one would win.
    for (const QJsonValue &c : m_cellsBook.value(QStringLiteral("cells")).toArray()) {
        if (c[QStringLiteral("ref")].toString() == ref)
            cell = c.toObject();
    }
    // A missing cell fails with its ref instead of comparing fields of an empty object.
    QVERIFY2(!cell.isEmpty(), qPrintable(ref));
    QCOMPARE(cell[QStringLiteral("value")].toVariant(), value);
    QCOMPARE(cell[QStringLiteral("type")].toString(), type);
    QCOMPARE(cell[QStringLiteral("format")].toString(), format);
    QCOMPARE(cell[QStringLiteral("wrap")].toBool(), wrap);
}

void TestGoodsExport::spreadsheetLayout()
{
    const QString out = Path(QStringLiteral("goods.xlsx"));
    QString error;
    QVERIFY2(WriteGoodsXlsx(m_db, GoodsView(), out, &error), qPrintable(error));
    const QJsonObject book = ReadOfficeFile(QStringLiteral("xlsx"), out);
    QCOMPARE(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Лист1")});
    // Stored widths carry the spreadsheet's cell padding.
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    // Widths without padding: each stored width is this plus 0.7109375, so column B must read
    // 39.7109375.
    const double expected[] = {10, 39, 70, 13, 10, 15, 15};
    const char *titles[] = {"PLU",
                            "Наименование",
                            "Состав",
                            "Цена",
                            "Срок годности",
                            "Шаблон основной этикетки",
                            "Шаблон итоговой этикетки"};
    // Column letters come from 'A' plus the index, from A to G.
    for (int c = 0; c < 7; ++c) {
        const QString letter(QChar('A' + c));
        QCOMPARE(widths[letter].toDouble(), expected[c] + 0.7109375);
        const QString columnFormat = book[QStringLiteral("columnFormats")][letter].toString();
        // Only PLU (A) and price (D) carry the "0" number format; the rest are General.
        QCOMPARE(columnFormat, QString::fromLatin1(c == 0 || c == 3 ? "0" : "General"));
    }
    // Cells are keyed by ref for the header lookups, and every value is also kept as text for the
    // check at the end.
    QMap<QString, QJsonObject> cells;
    QStringList texts;
    for (const QJsonValue &c : book.value(QStringLiteral("cells")).toArray()) {
        cells.insert(c[QStringLiteral("ref")].toString(), c.toObject());
        texts << c[QStringLiteral("value")].toVariant().toString();
    }
    for (int c = 0; c < 7; ++c) {
        // Header cells are row 1 of each column.
        const QJsonObject header = cells.value(QString(QChar('A' + c)) + QLatin1Char('1'));
        QCOMPARE(header[QStringLiteral("value")].toString(), QString::fromUtf8(titles[c]));
        QVERIFY(header[QStringLiteral("bold")].toBool());
        QVERIFY(header[QStringLiteral("wrap")].toBool());
        QCOMPARE(header[QStringLiteral("vertical")].toString(), QStringLiteral("top"));
        QCOMPARE(header[QStringLiteral("fill")].toString(), QStringLiteral("solid"));
        QCOMPARE(header[QStringLiteral("color")].toString(), QStringLiteral("FF00FF00"));
    }
    // B4 does not exist at all, rather than holding empty text, because good 9's name is NULL.
    QVERIFY(!cells.contains(QStringLiteral("B4"))); // NULL name
    // The active cell is one below the last data row, and maxRow 4 counts the header plus three
    // goods.
    QCOMPARE(book[QStringLiteral("active")].toString(), QStringLiteral("A5"));
    QCOMPARE(book[QStringLiteral("maxRow")].toInt(), 4);
    QVERIFY(!texts.join(QLatin1Char(' ')).contains(QStringLiteral("подождите")));
}

void TestGoodsExport::documentLayout()
{
    const QString out = Path(QStringLiteral("keys.docx"));
    QString error;
    // The third argument is the keypad size, which documentKeys varies between 8 and 64.
    QVERIFY2(WriteGoodsDocx(m_db, GoodsView(), 8, out, &error), qPrintable(error));
    const QJsonObject document = ReadOfficeFile(QStringLiteral("docx"), out);
    QCOMPARE(document[QStringLiteral("tables")].toInt(), 1);
    QCOMPARE(document[QStringLiteral("style")].toString(), QStringLiteral("Table Grid"));
    QCOMPARE(document[QStringLiteral("styleId")].toString(), QStringLiteral("TableGrid"));
    // Two narrow columns of 80 and a wide one of 300; the loop at the end checks that every row
    // repeats them per cell.
    QCOMPARE(document[QStringLiteral("columnWidths")].toArray(), (QJsonArray{80, 80, 300}));
    // An A4-sized page of 210 by 297 mm, with exactly one paragraph after the table.
    QCOMPARE(document[QStringLiteral("pageMm")].toArray(), (QJsonArray{210, 297}));
    QCOMPARE(document[QStringLiteral("paragraphsAfter")].toInt(), 1);
    const QJsonArray rows = document[QStringLiteral("rows")].toArray();
    // Four rows: the header and one per good.
    QCOMPARE(rows.size(), 4);
    const QJsonArray header = rows.at(0).toArray();
    // The second header title is split into three paragraphs, one per word.
    const QList<QJsonArray> headerTexts = {
        {"PLU"}, {"Кнопка", "быстрого", "вызова"}, {"Наименование"}};
    for (int c = 0; c < 3; ++c) {
        const QJsonObject cell = header.at(c).toObject();
        QCOMPARE(cell[QStringLiteral("paragraphs")].toArray(), headerTexts.at(c));
        // Every paragraph of each header cell must be bold and centred. An empty flag list passes
        // these loops without a check.
        for (const QJsonValue flag : cell[QStringLiteral("bold")].toArray())
            QVERIFY(flag.toBool());
        for (const QJsonValue flag : cell[QStringLiteral("centred")].toArray())
            QVERIFY(flag.toBool());
    }
    // Every row, header included, must give each cell its column's width.
    for (const QJsonValue row : rows) {
        const QJsonArray cells = row.toArray();
        for (int c = 0; c < 3; ++c)
            QCOMPARE(cells.at(c)[QStringLiteral("width")].toDouble(), c == 2 ? 300.0 : 80.0);
    }
}

void TestGoodsExport::documentKeys_data()
{
    QTest::addColumn<int>("keys");
    QTest::addColumn<QStringList>("rows"); // "PLU|keys|name" in view order
    // With 8 keys, good 5 lists keys 3 and 7 but not 25, good 9 shows key 4, and good 2's key 12
    // is left out. With 64 keys only 12 and 25 appear. The name column shows the one-line name,
    // and "-" for good 9's NULL name.
    QTest::newRow("8 keys") << 8 << QStringList{"2||=SUM(A1:A2)", "5|3, 7|Сыр российский", "9|4|-"};
    QTest::newRow("64 keys") << 64
                             << QStringList{"2|12|=SUM(A1:A2)", "5|25|Сыр российский", "9||-"};
}

void TestGoodsExport::documentKeys()
{
    QFETCH(int, keys);
    QFETCH(QStringList, rows);
    const QString out = Path(QStringLiteral("keys.docx"));
    QString error;
    QVERIFY2(WriteGoodsDocx(m_db, GoodsView(), keys, out, &error), qPrintable(error));
    const QJsonArray table =
        ReadOfficeFile(QStringLiteral("docx"), out)[QStringLiteral("rows")].toArray();
    QStringList actual;
    // Row 0 is the header, so goods start at 1. A cell's paragraphs are joined by '/' and the
    // cells by '|', as in "5|3, 7|Сыр российский".
    for (int r = 1; r < table.size(); ++r) {
        QStringList cells;
        for (const QJsonValue cell : table.at(r).toArray()) {
            QStringList paragraphs;
            for (const QJsonValue p : cell[QStringLiteral("paragraphs")].toArray())
                paragraphs << p.toString();
            cells << paragraphs.join(QLatin1Char('/'));
        }
        actual << cells.join(QLatin1Char('|'));
    }
    QCOMPARE(actual, rows);
}

void TestGoodsExport::failedWriteKeepsOldFile_data()
{
    // Runs the same failure checks once for each writer.
    QTest::addColumn<bool>("document");
    QTest::newRow("xlsx") << false;
    QTest::newRow("docx") << true;
}

// The goods cannot be read half-way through the write: the old file stays
// as it was and no temporary file is left beside it.
void TestGoodsExport::failedWriteKeepsOldFile()
{
    QFETCH(bool, document);
    // A file that exists before the export; its content must survive the failed write.
    const QString out = Path(QStringLiteral("old.out"));
    QFile old(out);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old content");
    old.close();
    // Dropping the table makes reading the goods fail inside the writer, which is called with a
    // valid target.
    Exec(QStringLiteral("drop table Goods"));
    QString error;
    const bool written = document ? WriteGoodsDocx(m_db, GoodsView(), 8, out, &error)
                                  : WriteGoodsXlsx(m_db, GoodsView(), out, &error);
    QVERIFY(!written);
    // The error must name the Goods table, so the database failure reaches the message.
    QVERIFY(error.contains(QStringLiteral("Goods")));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old content"));
    // QDir::Hidden is needed because temporary files may start with a dot, as the leftover in
    // leftoversOfAKilledExport does. Only the old file and the project may remain.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"old.out", "project.mdb"}));

    // A target whose folder does not exist must also make the writer fail.
    const QString nowhere = Path(QStringLiteral("missing/folder/goods.out"));
    QVERIFY(!(document ? WriteGoodsDocx(m_db, GoodsView(), 8, nowhere, &error)
                       : WriteGoodsXlsx(m_db, GoodsView(), nowhere, &error)));
    QVERIFY(!error.isEmpty());
}

void TestGoodsExport::exportThenImport()
{
    // Good 9 gets a name and a numeric shelf life, and good 2 the shelf life "0". Without this the
    // round trip would differ, because the import reads "abc" and an empty shelf life as 0, and
    // writes empty cells as empty text rather than NULL.
    Exec(QStringLiteral("update Goods set ShelfLife = '3', Name = 'Хлеб', VisibleName = 'Хлеб' "
                        "where PLU = 9"));
    Exec(QStringLiteral("update Goods set ShelfLife = '0' where PLU = 2"));
    // coalesce turns good 2's NULL ingredients into '' for the same reason: the import stores
    // empty text, never NULL.
    const QString columns =
        QStringLiteral("PLU, Name, coalesce(Ingredients, ''), Price, ShelfLife");
    const QStringList before = Goods(columns);
    const QString out = Path(QStringLiteral("goods.xlsx"));
    QString error;
    QVERIFY2(WriteGoodsXlsx(m_db, GoodsView(), out, &error), qPrintable(error));
    const GoodsImportResult result = ImportGoodsFromSpreadsheet(m_db, out, 40);
    QVERIFY2(result.ok, qPrintable(result.message));
    // Before and after must match row for row, price text in the locale's format included.
    QCOMPARE(Goods(columns), before);
    // Templates come back by the sheet's own numbering: 6 is no button, so 1.
    QCOMPARE(Goods(QStringLiteral("PLU, MainLabelFormatNumber, TotalLabelFormatNumber")),
             (QStringList{"2;9;24", "5;9;24", "9;9;24"}));
}

void TestGoodsExport::leftoversOfAKilledExport_data()
{
    QTest::addColumn<bool>("document");
    QTest::newRow("xlsx") << false;
    QTest::newRow("docx") << true;
}

// What an export killed half-way left beside its file goes with the next
// export into that folder; the file of an export still running stays.
void TestGoodsExport::leftoversOfAKilledExport()
{
    QFETCH(bool, document);
    // Twice the age limit, so by age alone both files below count as old.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-2 * LeftoverAgeSecs);
    // A hidden file with a target's name inside, written the way a killed export's temporary would
    // be left.
    QFile leftover(Path(QStringLiteral(".Товары.xlsx.lumora-Qw8rT2")));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write(QByteArray(4096, 'x'));
    // Flushed before the time is set, because data still buffered would be written on close and
    // move the modification time to now.
    QVERIFY(leftover.flush());
    QVERIFY(leftover.setFileTime(longAgo, QFileDevice::FileModificationTime));
    leftover.close();
    // A prepared but unfinished FileReplacement keeps its temporary file, as an export in progress
    // would.
    FileReplacement running(Path(QStringLiteral("other.docx")));
    QString error;
    QVERIFY2(running.Prepare(&error), qPrintable(error));
    QFile live(running.TemporaryPath());
    QVERIFY(live.open(QIODevice::ReadWrite));
    // Backdated like the leftover, so the sweep must tell the two files apart by something other
    // than age.
    QVERIFY(live.setFileTime(longAgo, QFileDevice::FileModificationTime));
    live.close();

    const QString out =
        Path(document ? QStringLiteral("goods.docx") : QStringLiteral("goods.xlsx"));
    QVERIFY2(document ? WriteGoodsDocx(m_db, GoodsView(), 8, out, &error)
                      : WriteGoodsXlsx(m_db, GoodsView(), out, &error),
             qPrintable(error));
    // After the export, only the new output, the live temporary and the project remain; the
    // leftover must be gone. The list is sorted to match entryList's name order.
    QStringList expected{QFileInfo(out).fileName(), QFileInfo(live).fileName(),
                         QStringLiteral("project.mdb")};
    expected.sort();
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

QTEST_GUILESS_MAIN(TestGoodsExport)
#include "TestGoodsExport.moc"
