// CSV files through the goods import and export: messages with their cells,
// all-or-nothing, and the round trip export -> import byte for byte.
#include "goods/CsvEncoding.h"
#include "goods/CsvText.h"

#include "CsvFixture.h"
#include "goods/GoodsCsvExport.h"
#include "goods/GoodsImport.h"
#include "goods/GoodsImportRules.h"
#include "goods/GoodsView.h"
#include "project/ProjectImages.h"

#include "GoodsFixture.h"
#include "OfficePython.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

// Registers CsvEncoding with the meta-type system so roundTrip_data can use it as a QTest data
// column; QTest::addColumn needs a declared metatype.
Q_DECLARE_METATYPE(CsvEncoding)

namespace {

// The seven title cells the goods CSV carries, semicolon-separated and ending in CRLF; import_data
// encodes them as UTF-8 to open most of its files.
const QString kTitles = QStringLiteral("PLU;Наименование;Состав;Цена;Срок годности;Шаблон "
                                       "основной этикетки;Шаблон итоговой этикетки\r\n");

// Gives a project database built from a stored image: any old file at path is removed, the image
// is written there, and the file is opened through SQLite under the given connection name. A
// failure stops the whole run with qFatal, so no test goes on against a missing project.
QSqlDatabase OpenProject(const QString &path, const QString &connection, const QString &image)
{
    QFile::remove(path);
    QString error;
    if (!WriteStoredImage(image, path, &error))
        qFatal("%s", qPrintable(error));
    // Owner read and write are set so the opened project can be changed, whatever mode the written
    // image was left with.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    // Opening is checked here because later queries on a closed connection would only fail one by
    // one.
    if (!db.open())
        qFatal("cannot open %s", qPrintable(path));
    return db;
}

// True only when the file opened and every byte went out; Truncate lets shorter content replace a
// longer file left by an earlier row.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(bytes) == bytes.size();
}

// An unreadable file gives an empty array, so a comparison against expected bytes fails rather
// than the test stopping.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a price text with the current locale's decimal point, the same separator import_data puts
// in its expected prices; e.g. Price("318", "50") is "318,50" where the point is a comma and
// "318.50" where it is a dot.
QString Price(const QString &whole, const QString &cents)
{
    return whole + QLocale().decimalPoint() + cents;
}

} // namespace

// Checks the goods CSV import and export against a project database that init makes afresh for
// each test function and data row.
class TestCsvExchange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void import_data();
    void import();
    void tooLarge();
    void roundTrip_data();
    void roundTrip();
    void windows1251Refuses();

private:
    // Files sit in one temporary folder shared by all tests; each test writes under its own names,
    // and init rewrites project.mdb each time.
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    void AddGood(int plu, const QString &name, const QString &ingredients, const QString &price,
                 const QString &shelfLife, int main, int total);

    // Lives as long as the test object, so files from earlier tests stay beside later ones until
    // the run ends.
    QTemporaryDir m_dir;
    // The connection named "csv-a"; init opens it, and roundTrip reopens it on an empty project.
    QSqlDatabase m_db;
};

// Runs before every test function and every data row: a fresh copy of the demonstration project
// replaces whatever the previous test left.
void TestCsvExchange::init()
{
    QVERIFY(m_dir.isValid());
    // The demonstration project: seven goods.
    m_db = OpenProject(Path(QStringLiteral("project.mdb")), QStringLiteral("csv-a"),
                       DemoProjectImageName(2));
    // Seven goods is the baseline that tooLarge checks is still there after a refusal.
    QCOMPARE(AllGoodsRows(m_db).size(), 7);
}

// Runs after every test function and data row, so the next init can add "csv-a" again.
void TestCsvExchange::cleanup()
{
    m_db.close();
    // Drops the last handle to "csv-a" before removeDatabase; Qt warns if a connection is removed
    // while a QSqlDatabase still refers to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("csv-a"));
    // "csv-b" is only opened by roundTrip; its local handle is gone by the time cleanup runs.
    QSqlDatabase::removeDatabase(QStringLiteral("csv-b"));
}

// Each row gives a file name and its bytes, then either the goods expected after a success or the
// start of the refusal's message; row and column are the cell the refusal names, 0 and 0 when it
// names none.
void TestCsvExchange::import_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("goods"); // "PLU name price" after a success
    QTest::addColumn<QString>("message");   // what a refusal's message starts with or holds
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    const QByteArray titles = kTitles.toUtf8();
    // Expected prices use the same decimal point as the stored price texts.
    const QString sep = QLocale().decimalPoint();
    // A quoted name spans CRLF and holds doubled quotes; the expected "Сыр|\"Российский\"" shows
    // the line break stored as '|'. "1 234,567" comes back as 1234 and 56 cents, so the space is
    // dropped and the third decimal cut off. Only the two imported goods are listed, so the seven
    // demo goods are replaced, and PLU 7 comes first through the order by PLU.
    QTest::newRow("UTF-8 with BOM, quoted line break")
        << "goods.csv"
        << QByteArray("\xEF\xBB\xBF") + titles
               + "25;\"Сыр\r\n\"\"Российский\"\"\";\"молоко; соль\";318,5;30;1;1\r\n"
                 "7;Молоко;;\"1 234,567\";5;2;2\r\n"
        << QStringList{"7 Молоко 1234" + sep + "56", "25 Сыр|\"Российский\" 318" + sep + "50"}
        << QString() << 0 << 0;
    // Windows-1251 bytes, commas and bare LF line ends; the title texts differ from kTitles and
    // still import, and the upper-case extension is accepted.
    QTest::newRow("Windows-1251, comma-separated, name upper case")
        << "GOODS.CSV"
        << Cp1251(
               QStringLiteral("PLU,Имя,Состав,Цена,Срок,О,И\n3,Щи «Суточные»,,\"99,90\",1,1,1\n"))
        << QStringList{"3 Щи «Суточные» 99" + sep + "90"} << QString() << 0 << 0;
    // A file of titles only succeeds and leaves the catalogue with no goods.
    QTest::newRow("titles only") << "titles.csv" << titles << QStringList() << QString() << 0 << 0;
    // The second record spans two lines; the bad price is in the third record.
    QTest::newRow("bad price: row counts records")
        << "price.csv" << titles + "1;\"Сыр\nтвёрдый\";;318,50;5;1;1\n2;Молоко;;abc;5;1;1\n"
        << QStringList() << "Строка 3, столбец D: цена \"abc\" не является числом" << 3 << 4;
    // A quote inside an unquoted value is refused at its cell, row 2, column B.
    QTest::newRow("stray quote") << "quote.csv" << titles + "1;Пицца 30\";;1;5;1;1\n"
                                 << QStringList()
                                 << "Строка 2, столбец B: лишняя или незакрытая кавычка" << 2 << 2;
    // The byte-order mark names UTF-8, so a lone 0xD0 lead byte with nothing after it is refused
    // with that encoding in the message.
    QTest::newRow("bad byte in the named encoding")
        << "bytes.csv" << QByteArray("\xEF\xBB\xBF") + titles + "1;\xD0;;1;5;1;1\n"
        << QStringList()
        << "Строка 2, столбец B: байты, которые не являются символами кодировки UTF-8" << 2 << 2;
    // Fewer than seven columns is refused for the whole file, so no cell is named and row and
    // column stay 0.
    QTest::newRow("six columns") << "six.csv" << QByteArray("a;b;c;d;e;f\n1;2;3;4;5;6\n")
                                 << QStringList() << "столбцов: 6, а нужно семь" << 0 << 0;
    // No bytes read as a sheet with zero columns, refused by the same seven-column rule.
    QTest::newRow("empty file, as an empty sheet")
        << "empty.csv" << QByteArray() << QStringList() << "столбцов: 0, а нужно семь" << 0 << 0;
    // A zip signature with NUL bytes under a .csv name is refused as binary rather than read as a
    // workbook.
    QTest::newRow("not text") << "book.csv" << QByteArray("PK\x03\x04\x14\x00\x08\x00", 8)
                              << QStringList()
                              << "не является текстовым файлом CSV: в нём есть двоичные данные" << 0
                              << 0;
    // Never written: import skips WriteFile for this name, so opening fails.
    QTest::newRow("missing") << "gone.csv" << QByteArray() << QStringList()
                             << "Не удалось открыть файл" << 0 << 0;
}

// A CSV file runs through the spreadsheet import's rules; a refusal names
// its cell and leaves every good as it was.
void TestCsvExchange::import()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, goods);
    QFETCH(QString, message);
    QFETCH(int, row);
    QFETCH(int, column);
    // Leaves "gone.csv" absent so the open failure is what gets tested.
    if (name != QLatin1String("gone.csv"))
        QVERIFY(WriteFile(Path(name), bytes));
    // Snapshot of every column, to prove a refusal leaves the catalogue untouched.
    const QStringList before = AllGoodsRows(m_db);
    // The last argument is the label size in millimetres; roundTrip passes 40 for the same
    // parameter.
    const GoodsImportResult result = ImportGoodsFromSpreadsheet(m_db, Path(name), 30);
    // Success is expected exactly when the row gives no message.
    QCOMPARE(result.ok, message.isEmpty());
    // Checked on success too, where both must be 0.
    QCOMPARE(result.faultRow, row);
    QCOMPARE(result.faultColumn, column);
    if (!result.ok) {
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        // Every refusal ends with the sentence saying the catalogue is unchanged, and the next
        // line proves it.
        QVERIFY(result.message.endsWith(QStringLiteral("Справочник товаров не изменён.")));
        QCOMPARE(AllGoodsRows(m_db), before);
        return;
    }
    QCOMPARE(result.goodsCount, goods.size());
    QSqlQuery query(m_db);
    // Ordered by PLU, so the expected lists in import_data are written in PLU order.
    QVERIFY(query.exec(
        QStringLiteral("select PLU || ' ' || Name || ' ' || Price from Goods order by PLU")));
    QStringList stored;
    while (query.next())
        stored << query.value(0).toString();
    QCOMPARE(stored, goods);
}

// A file past the limit is refused before it is read (a sparse file: no disk used).
void TestCsvExchange::tooLarge()
{
    // Resizing an empty file to one byte past 256 MiB gives its size without writing data.
    QFile file(Path(QStringLiteral("huge.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize((qint64(256) << 20) + 1));
    file.close();
    const GoodsImportResult result =
        ImportGoodsFromSpreadsheet(m_db, Path(QStringLiteral("huge.csv")), 30);
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(QStringLiteral("слишком велик")), qPrintable(result.message));
    // The seven demo goods are still there after the size refusal.
    QCOMPARE(AllGoodsRows(m_db).size(), 7);
}

// Inserts a good whose derived columns are the ones an import is expected to write: ID and PLU are
// the same number, Code is the PLU as text, and the visible name and ingredients have '|' turned
// into spaces and are cut to 255 characters. roundTrip compares every column after import, so any
// of these that differs from what the import writes fails that check.
void TestCsvExchange::AddGood(int plu, const QString &name, const QString &ingredients,
                              const QString &price, const QString &shelfLife, int main, int total)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "insert into Goods (ID, PLU, Code, Name, VisibleName, Ingredients, VisibleIngredients, "
        "Price, ShelfLife, NameTextAlignmentID, BarcodePrefix, MainLabelFormatNumber, "
        "TotalLabelFormatNumber) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)"));
    QString visibleName = name;
    QString visibleIngredients = ingredients;
    visibleName.replace(QLatin1Char('|'), QLatin1Char(' '));
    visibleIngredients.replace(QLatin1Char('|'), QLatin1Char(' '));
    // Bind order follows the column list; alignment and barcode prefix are fixed at 0 in the
    // statement itself.
    for (const QVariant &value :
         {QVariant(plu), QVariant(plu), QVariant(QString::number(plu)), QVariant(name),
          QVariant(visibleName.left(255)), QVariant(ingredients),
          QVariant(visibleIngredients.left(255)), QVariant(price), QVariant(shelfLife),
          QVariant(main), QVariant(total)})
        query.addBindValue(value);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// The second column is the codec name Python's reader opens the file with; "utf-8-sig" strips the
// byte-order mark.
void TestCsvExchange::roundTrip_data()
{
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::addColumn<QString>("pythonEncoding");
    QTest::newRow("UTF-8") << CsvEncoding::Utf8 << "utf-8-sig";
    QTest::newRow("Windows-1251") << CsvEncoding::Windows1251 << "cp1251";
}

// Export, then import into another project at the same label size: every
// column of every good comes back as it was, and exporting that again gives
// the same bytes. Python's csv module reads the file as we mean it.
void TestCsvExchange::roundTrip()
{
    QFETCH(CsvEncoding, encoding);
    QFETCH(QString, pythonEncoding);
    // Projects made empty hold all five templates of each label size; the
    // goods are made at 40 mm, as an import at that size would make them.
    m_db.close();
    m_db = OpenProject(Path(QStringLiteral("project.mdb")), QStringLiteral("csv-a"),
                       EmptyProjectImageName(2));
    const int height = 40;
    // main and total are indexed by button 1 to 5; the loop proves all five exist at 40 mm before
    // any good uses them.
    const TemplateChoices templates = TemplateChoices::Load(m_db, height);
    for (std::size_t button = 1; button <= 5; ++button)
        QVERIFY(templates.main[button] > 0 && templates.total[button] > 0);
    // Quotes, a semicolon and '|' first, then 250 copies of U+0416, so left(250) cuts inside the
    // repeated letter.
    const QString longName =
        QStringLiteral("Сыр \"Маасдам\"; 45%|нарезка, 150 г|") + QString(250, QChar(0x0416));
    QString longIngredients;
    // Repeats semicolons, quotes, '|' and commas until at least 1500 characters, so every quoting
    // rule appears many times over.
    while (longIngredients.size() < 1500)
        longIngredients += QStringLiteral("молоко; соль \"йод\"|фермент, ");
    AddGood(1, longName.left(250), longIngredients.left(1500), Price("318", "50"),
            QStringLiteral("999"), templates.main[1], templates.total[1]);
    // Quotes at both ends, empty ingredients, a zero price, and main and total buttons that differ
    // (2 and 5), so the export must write each template's own button.
    AddGood(2, QStringLiteral("\"Кавычки\" по краям\""), QStringLiteral(""), Price("0", "00"),
            QStringLiteral("0"), templates.main[2], templates.total[5]);
    // PLU 999999 with characters that Windows-1251 still holds, so both encodings can export it,
    // and ingredients whose outer spaces must survive.
    AddGood(999999, QStringLiteral("Ёлка;Ель|Пихта №1 — «люкс» € ™"),
            QStringLiteral(" пробелы по краям "), Price("999999", "99"), QStringLiteral("7"),
            templates.main[5], templates.total[3]);
    // Ingredients made only of the delimiter, which has to be quoted to come back.
    AddGood(40, QStringLiteral("x"), QStringLiteral(";"), Price("1", "05"), QStringLiteral("12"),
            templates.main[4], templates.total[2]);
    const QStringList catalogue = AllGoodsRows(m_db);
    // The empty project held no goods, so these four are the whole catalogue.
    QCOMPARE(catalogue.size(), 4);

    const QString first = Path(QStringLiteral("first.csv"));
    QString error;
    QVERIFY2(WriteGoodsCsv(m_db, GoodsView(), first, encoding, &error), qPrintable(error));
    const QByteArray bytes = ReadFile(first);
    // A byte-order mark opens the UTF-8 file and only that one.
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), encoding == CsvEncoding::Utf8);
    // Five CRLF and five LF in all: every line feed ends a record, so neither '|' nor anything
    // else in the texts is written as a line break.
    QCOMPARE(bytes.count("\r\n"), 5); // the title row and four goods; no bare line ends
    QCOMPARE(bytes.count('\n'), 5);

    QSqlDatabase other = OpenProject(Path(QStringLiteral("other.mdb")), QStringLiteral("csv-b"),
                                     EmptyProjectImageName(2));
    // Imported at the same 40 mm, so the template buttons map back to the same template numbers.
    const GoodsImportResult imported = ImportGoodsFromSpreadsheet(other, first, height);
    QVERIFY2(imported.ok, qPrintable(imported.message));
    // Every column of every good matches, including the derived columns AddGood wrote.
    QCOMPARE(AllGoodsRows(other), catalogue);
    const QString second = Path(QStringLiteral("second.csv"));
    QVERIFY2(WriteGoodsCsv(other, GoodsView(), second, encoding, &error), qPrintable(error));
    // Exporting the imported catalogue again gives the first file byte for byte.
    QCOMPARE(ReadFile(second), bytes);
    other.close();

    // An independent reader sees the title row and the goods' texts as stored.
    QByteArray output;
    // read_csv.py gets the file and the codec name and prints the rows it parsed as a JSON array
    // of arrays.
    QVERIFY2(RunOfficePython(QStringLiteral("read_csv.py"), {first, pythonEncoding}, &output),
             output.constData());
    const QJsonArray rows = QJsonDocument::fromJson(output).array();
    QCOMPARE(rows.size(), 5);
    // Column F of the title row, the main label template's title.
    QCOMPARE(rows.at(0).toArray().at(5).toString(), QStringLiteral("Шаблон основной этикетки"));
    const QJsonArray good = rows.at(1).toArray();
    QCOMPARE(good.size(), 7);
    QCOMPARE(good.at(0).toString(), QStringLiteral("1"));
    // The cut name comes back with its '|', quotes and semicolon as stored.
    QCOMPARE(good.at(1).toString(), longName.left(250));
    QCOMPARE(good.at(2).toString(), longIngredients.left(1500));
    // Written with a comma even though Price built the stored value with the locale's point.
    QCOMPARE(good.at(3).toString(), QStringLiteral("318,50")); // a decimal comma always
    // Buttons, not template numbers: good 1 used button 1 for both templates.
    QCOMPARE(good.at(5).toString(), QStringLiteral("1"));      // the templates' buttons
    QCOMPARE(good.at(6).toString(), QStringLiteral("1"));
    QCOMPARE(rows.at(2).toArray().at(1).toString(), QStringLiteral("\"Кавычки\" по краям\""));
    // Good 2 used main button 2 and total button 5, and the export keeps them apart.
    QCOMPARE(rows.at(2).toArray().at(5).toString(), QStringLiteral("2"));
    QCOMPARE(rows.at(2).toArray().at(6).toString(), QStringLiteral("5"));
}

// A character Windows-1251 lacks is refused with its cell; the file that was
// there stays, and no half file is left beside it.
void TestCsvExchange::windows1251Refuses()
{
    // PLU 2 of the demo project gets 'ä' and an emoji, neither of them in Windows-1251; the error
    // names the first.
    QVERIFY(QSqlQuery(m_db).exec(
        QStringLiteral("update Goods set Ingredients = 'Käse 😀' where PLU = 2")));
    // The target sits in a folder of its own so the listing below shows any file written beside
    // it.
    const QString target = Path(QStringLiteral("out/goods.csv"));
    QVERIFY(QDir().mkpath(Path(QStringLiteral("out"))));
    // Prior content that a failed export must leave in place.
    QVERIFY(WriteFile(target, "before"));
    QString error;
    QVERIFY(!WriteGoodsCsv(m_db, GoodsView(), target, CsvEncoding::Windows1251, &error));
    // Row 3 because the title is row 1 and PLU 2 is the second good; column C is the ingredients.
    QVERIFY2(error.startsWith(QStringLiteral("строка 3, столбец C: символ \"ä\" (U+00E4)")),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Windows-1251")), qPrintable(error));
    QCOMPARE(ReadFile(target), QByteArray("before"));
    // Hidden files are listed too, so a dot-named temporary file would also be caught.
    QCOMPARE(QDir(Path(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("goods.csv")});
    // UTF-8 writes it.
    QVERIFY2(WriteGoodsCsv(m_db, GoodsView(), target, CsvEncoding::Utf8, &error),
             qPrintable(error));
    // UTF-8 holds both characters, so the same catalogue now writes.
    QVERIFY(ReadFile(target).contains("Käse 😀"));
}

// Runs the tests under a QCoreApplication, with no GUI needed.
QTEST_GUILESS_MAIN(TestCsvExchange)
#include "TestCsvExchange.moc"
