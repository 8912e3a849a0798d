/*
 * Tests reading a scales project database into ScaleImageInputs, and building the scales images
 * from those inputs. The database holds goods, keypad, label templates and settings. init gives
 * each test its own empty project file in a fresh temporary directory, and cleanup tears both
 * down. Goods come through ScaleImageReader in one of two ways: a whole-table read, or a caller's
 * QSqlQuery. Several tests check that both ways give the same rows. The build tests pass the
 * inputs, a character table and the Windows-1251 code page to BuildAllImages, then compare image
 * bytes, counts and full-image results, including where a streaming GoodsReader stops.
 */
#include "ImageBytes.h"
#include "ProjectFixture.h"

#include "app/ScaleLanguage.h"
#include "labels/AnsiCodePage.h"
#include "terminal/TerminalOption.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"
#include "upload/UnshownText.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>

namespace {

// Column list for tests that insert a complete Goods row; the value lists passed with it follow
// this order one for one.
const QString kGoodsColumns = QStringLiteral(
    "ID, Code, BasicUnit, Price, TareWeight, BestBefore, ShelfLife, CertificationCode, Name, "
    "Ingredients, PLU, Barcode, MainLabelFormatNumber, TotalLabelFormatNumber");

} // namespace

// Qt Test calls init before and cleanup after every slot and every data row; each *_data slot
// supplies the rows for the slot of the same name.
class TestImageReader : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void goodsColumnsAndNulls();
    void bestBeforeDayCounts_data();
    void bestBeforeDayCounts();
    void tablesInKeyOrder();
    void goodsOfCallersQuery();
    void sqliteReadEqualsQtSql_data();
    void sqliteReadEqualsQtSql();
    void settingsNullAndMissing();
    void tradeIndication_data();
    void tradeIndication();
    void missingTableIsAnError();
    void allImagesFromProject();
    void emptyProjectGoodsImages();
    void oversizedLogoStopsTheBuild();
    void fullGoodsImageStopsTheReader_data();
    void fullGoodsImageStopsTheReader();
    void unshownTextCountedAmongWrittenGoods();

private:
    // total goods, ID = PLU = i, with long ingredients (far more than the
    // goods image holds); nameSql: the name as an SQL expression of i.
    void InsertLongGoods(int total, const QString &nameSql)
    {
        // The whole generated insert of the long goods runs between BEGIN and COMMIT.
        m_project->Exec(QStringLiteral("BEGIN"));
        // The recursive CTE yields i from 1 to total. hex(zeroblob(150)) is 300 '0' characters,
        // and replace turns each into 'мука ', so every ingredients text is 'Состав ' and i
        // followed by 1,500 characters. With total 20000, this is far beyond what the goods image
        // can take.
        m_project->Exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO Goods (ID, Code, BasicUnit, Price, Name, Ingredients, PLU, Barcode) "
                "SELECT i, i, 'кг', '12,50', %2, "
                "'Состав ' || i || replace(hex(zeroblob(150)), '0', 'мука ') , i, '0' FROM n")
                .arg(total)
                .arg(nameSql));
        m_project->Exec(QStringLiteral("COMMIT"));
    }

    // The directory holds the project file, so it must outlive m_project; cleanup therefore resets
    // the project first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ProjectFixture> m_project;
};

void TestImageReader::init()
{
    // A new directory per test means every test and every data row starts from freshly created,
    // empty tables.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_project = std::make_unique<ProjectFixture>(m_dir->filePath(QStringLiteral("Data.mdb")));
    m_project->CreateTables();
}

void TestImageReader::cleanup()
{
    // Close the project before deleting the directory that contains its file.
    m_project.reset();
    m_dir.reset();
}

void TestImageReader::goodsColumnsAndNulls()
{
    // Every column in kGoodsColumns is set, with Cyrillic text and a '|' in the name, to show text
    // comes back exactly as stored.
    m_project->Insert(QStringLiteral("Goods"), kGoodsColumns,
                      {5, "5", "кг", "318,00", 250, "2024-03-05 14:07:09", "90", "РСТ",
                       "Сыр|твёрдый", "Молоко", 5, "4601234567890", 4, 19});
    // The sparse row sets only ID, a NULL TareWeight and a BestBefore written with a 'T' separator
    // instead of a space.
    m_project->Insert(QStringLiteral("Goods"), QStringLiteral("ID, TareWeight, BestBefore"),
                      {6, QVariant(), "2024-03-05T01:02:03"});
    std::vector<GoodsRow> goods;
    QString error;
    QVERIFY2(ScaleImageReader::ReadAllGoods(m_project->Db(), goods, &error), qPrintable(error));
    QCOMPARE(goods.size(), size_t(2));
    // Rows come back ordered by ID, so goods[0] is the complete row with ID 5.
    const GoodsRow &full = goods[0];
    QCOMPARE(full.id, 5);
    QCOMPARE(full.code, QStringLiteral("5"));
    QCOMPARE(full.basicUnit, QStringLiteral("кг"));
    QCOMPARE(full.price, QStringLiteral("318,00"));
    QCOMPARE(full.tareWeight, 250);
    // The stored text "2024-03-05 14:07:09" parses to that date and time, seconds included.
    QCOMPARE(full.bestBefore, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(full.shelfLife, QStringLiteral("90"));
    QCOMPARE(full.certificationCode, QStringLiteral("РСТ"));
    QCOMPARE(full.name, QStringLiteral("Сыр|твёрдый"));
    QCOMPARE(full.ingredients, QStringLiteral("Молоко"));
    QCOMPARE(full.plu, 5);
    QCOMPARE(full.barcode, QStringLiteral("4601234567890"));
    QCOMPARE(full.mainLabelFormatNumber, std::optional<qint64>(4));
    QCOMPARE(full.totalLabelFormatNumber, std::optional<qint64>(19));

    const GoodsRow &sparse = goods[1];
    // A NULL integer column reads as 0, an unset Barcode as "0", and unset text columns as empty
    // strings.
    QCOMPARE(sparse.tareWeight, 0);
    QCOMPARE(sparse.unitWeight, 0); // column default
    QCOMPARE(sparse.barcode, QStringLiteral("0"));
    QVERIFY(sparse.code.isEmpty());
    QVERIFY(sparse.name.isEmpty());
    QCOMPARE(sparse.bestBefore, QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3)));
    // NULL label format numbers stay empty optionals rather than turning into 0 as TareWeight
    // does.
    QVERIFY(!sparse.mainLabelFormatNumber.has_value());
    QVERIFY(!sparse.totalLabelFormatNumber.has_value());
}

void TestImageReader::bestBeforeDayCounts_data()
{
    // The raw value put into BestBefore; numbers are read as day counts with a fractional part for
    // the time of day.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QDateTime>("expected"); // invalid: no date
    // The rows fix the scale. Count 2 is 1900-01-01 at midnight, so 45356 is 2024-03-05, and the
    // .5 fraction adds 12 hours, giving 12:00.
    QTest::newRow("noon of day 45356")
        << QVariant(45356.5) << QDateTime(QDate(2024, 3, 5), QTime(12, 0));
    QTest::newRow("whole day count")
        << QVariant(qint64(2)) << QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    // 2958465 is the last count that still yields a date; one more (the "past year 9999" row)
    // gives an invalid QDateTime.
    QTest::newRow("last day of 9999")
        << QVariant(2958465.0) << QDateTime(QDate(9999, 12, 31), QTime(0, 0));
    // Huge counts of either sign, and the largest qint64, must yield an invalid date-time while
    // the read itself still succeeds.
    QTest::newRow("1e300") << QVariant(1e300) << QDateTime();
    QTest::newRow("-1e300") << QVariant(-1e300) << QDateTime();
    QTest::newRow("past year 9999") << QVariant(2958466.0) << QDateTime();
    QTest::newRow("largest integer") << QVariant(std::numeric_limits<qint64>::max()) << QDateTime();
}

void TestImageReader::bestBeforeDayCounts()
{
    QFETCH(QVariant, stored);
    QFETCH(QDateTime, expected);
    // Each data row gets a fresh project, so there is always exactly one good, with ID 1.
    m_project->Insert(QStringLiteral("Goods"), QStringLiteral("ID, BestBefore"), {1, stored});
    std::vector<GoodsRow> goods;
    QString error;
    QVERIFY2(ScaleImageReader::ReadAllGoods(m_project->Db(), goods, &error), qPrintable(error));
    QCOMPARE(goods.size(), size_t(1));
    QCOMPARE(goods[0].bestBefore, expected);
}

void TestImageReader::tablesInKeyOrder()
{
    // IDs are inserted as 3, 1, 2 to show the read sorts by ID rather than by insertion.
    for (int id : {3, 1, 2})
        m_project->Insert(QStringLiteral("Goods"), QStringLiteral("ID, PLU"), {id, id});
    // Key 11 points at goods 3, key 1 gets an explicit NULL, and key 2 leaves GoodsID unset so the
    // column default applies.
    m_project->Insert(QStringLiteral("Keypad"), QStringLiteral("Key, GoodsID"), {11, 3});
    m_project->Insert(QStringLiteral("Keypad"), QStringLiteral("Key, GoodsID"), {1, QVariant()});
    m_project->Insert(QStringLiteral("Keypad"), QStringLiteral("Key"), {2});
    // Templates are inserted with ID 2 before ID 1; the read returns ID 1 ("a") first.
    m_project->Insert(QStringLiteral("MainTemplates"), QStringLiteral("ID, FormatNumber, Value"),
                      {2, 4, "b"});
    m_project->Insert(QStringLiteral("MainTemplates"), QStringLiteral("ID, FormatNumber, Value"),
                      {1, 4, "a"});

    ScaleImageInputs inputs;
    QString error;
    QVERIFY(ScaleImageReader::ReadAllGoods(m_project->Db(), inputs.goods, &error));
    QVERIFY2(ScaleImageReader::ReadProjectParts(m_project->Db(), inputs, &error),
             qPrintable(error));
    QCOMPARE(inputs.goods.size(), size_t(3));
    QCOMPARE(inputs.goods[0].id, 1);
    QCOMPARE(inputs.goods[2].id, 3);
    QCOMPARE(inputs.keypad.size(), size_t(3));
    // Keypad rows sort by Key as 1, 2, 11. An explicit NULL reads as no value, while an omitted
    // GoodsID reads as the default -1.
    QCOMPARE(inputs.keypad[0].key, 1);
    QVERIFY(!inputs.keypad[0].goodsId.has_value());
    QCOMPARE(inputs.keypad[1].goodsId, std::optional<qint64>(-1)); // column default
    QCOMPARE(inputs.keypad[2].goodsId, std::optional<qint64>(3));
    QCOMPARE(inputs.mainTemplates.size(), size_t(2));
    QCOMPARE(inputs.mainTemplates[0].value, QStringLiteral("a"));
    // An empty TotalTemplates table is not an error and gives an empty list.
    QVERIFY(inputs.totalTemplates.empty());
    // Only the good on a key has its code read.
    QCOMPARE(inputs.goodsCodes.keys(), QList<qint64>{3});
}

void TestImageReader::goodsOfCallersQuery()
{
    // Names are 'a' + (4 - id), so IDs 1 to 4 get names d, c, b, a.
    for (int id : {1, 2, 3, 4})
        m_project->Insert(QStringLiteral("Goods"), QStringLiteral("ID, PLU, Name"),
                          {id, id, QString(QChar('a' + (4 - id)))});
    QSqlQuery query(m_project->Db());
    // ReadGoods keeps the caller's filter and order. PLU > 1 drops ID 1, and ordering by Name
    // gives IDs 4, 3, 2.
    query.prepare(QStringLiteral("select * from Goods where PLU > ? order by Name"));
    query.addBindValue(1);
    QVERIFY(query.exec());
    std::vector<GoodsRow> goods;
    QString error;
    QVERIFY(ScaleImageReader::ReadGoods(query, goods, &error));
    QCOMPARE(goods.size(), size_t(3));
    QCOMPARE(goods[0].id, 4);
    QCOMPARE(goods[1].id, 3);
    QCOMPARE(goods[2].id, 2);

    // A query lacking columns the reader needs makes ReadGoods fail, with the error naming a
    // missing column, here Code.
    QSqlQuery narrow(m_project->Db());
    QVERIFY(narrow.exec(QStringLiteral("select ID, PLU from Goods")));
    QVERIFY(!ScaleImageReader::ReadGoods(narrow, goods, &error));
    QVERIFY2(error.contains(QStringLiteral("Code")), qPrintable(error));
}

// Every field of a row, for comparing two reads of it.
QVariantList RowFields(const GoodsRow &row)
{
    // An empty optional becomes an invalid QVariant, so a missing label format number never
    // compares equal to a stored 0.
    auto optional = [](const std::optional<qint64> &value) {
        return value ? QVariant(*value) : QVariant();
    };
    // Covers every GoodsRow field, including those kGoodsColumns leaves out, so a difference
    // anywhere fails the comparison.
    return {row.id,
            row.code,
            row.basicUnit,
            row.price,
            row.tareWeight,
            row.unitWeight,
            row.goodsTypeId,
            row.additionPercent,
            row.nameTextAlignmentId,
            row.bestBefore,
            row.shelfLife,
            row.certificationCode,
            row.barcodePrefix,
            row.name,
            row.ingredients,
            row.plu,
            row.barcode,
            optional(row.mainLabelFormatNumber),
            optional(row.totalLabelFormatNumber)};
}

void TestImageReader::sqliteReadEqualsQtSql_data()
{
    // The value is pasted into the INSERT as SQL, so SQLite's column affinity and any CAST decide
    // what is actually stored.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value"); // an SQL expression
    // Values of the wrong kind for their column: fractions, padded digits, words and blobs in
    // numeric columns, and numbers and blobs in text columns.
    QTest::newRow("fraction in a number") << "TareWeight"
                                          << "2.5";
    QTest::newRow("huge fraction in a number") << "UnitWeight"
                                               << "1e300";
    QTest::newRow("digits as text in a number") << "PLU"
                                                << "' 42 '";
    QTest::newRow("words in a number") << "PLU"
                                       << "'abc'";
    QTest::newRow("bytes in a number") << "GoodsTypeID"
                                       << "X'3432'";
    QTest::newRow("fraction in a label number") << "MainLabelFormatNumber"
                                                << "4.6";
    QTest::newRow("text in a label number") << "TotalLabelFormatNumber"
                                            << "'x'";
    QTest::newRow("integer in a text") << "Code"
                                       << "12345";
    QTest::newRow("fraction in a text") << "Price"
                                        << "3.25";
    QTest::newRow("bytes in a text") << "Name"
                                     << "X'D0A1D18B'";
    QTest::newRow("Russian") << "Name"
                             << "'Сыр «Российский»'";
    QTest::newRow("empty text") << "Barcode"
                                << "''";
    QTest::newRow("NULL text") << "Barcode"
                               << "NULL";
    // From here on, bytes are cast to TEXT unchecked by SQLite, so both readers must turn the same
    // stored bytes into the same string.
    QTest::newRow("malformed UTF-8") << "Name"
                                     << "CAST(X'41C080FF42' AS TEXT)";
    QTest::newRow("cut sequence at the end") << "Ingredients"
                                             << "CAST(X'41D0' AS TEXT)";
    QTest::newRow("encoded surrogate") << "Name"
                                       << "CAST(X'EDA08041' AS TEXT)";
    QTest::newRow("U+FFFF") << "Name"
                            << "CAST(X'41EFBFBF' AS TEXT)";
    QTest::newRow("U+FFFD itself") << "Name"
                                   << "CAST(X'EFBFBD' AS TEXT)";
    QTest::newRow("leading byte order mark") << "Ingredients"
                                             << "CAST(X'EFBBBF41' AS TEXT)";
    QTest::newRow("NUL inside") << "Name"
                                << "CAST(X'410042' AS TEXT)";
    QTest::newRow("outside the BMP") << "Name"
                                     << "CAST(X'F09F988041' AS TEXT)";
    // BestBefore stored as padded text, as a fractional day count and as a blob.
    QTest::newRow("date text with spaces") << "BestBefore"
                                           << "' 2024-03-05 '";
    QTest::newRow("date as a fraction") << "BestBefore"
                                        << "45356.25";
    QTest::newRow("date as bytes") << "BestBefore"
                                   << "X'00'";
}

// The whole-table read steps SQLite itself; a row must come out as reading
// it through Qt SQL gives it, whatever the file holds, in a UTF-8 and in a
// UTF-16 database.
void TestImageReader::sqliteReadEqualsQtSql()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    // Each case runs against a UTF-8 and a UTF-16le database, each in its own file in the test
    // directory.
    for (const char *encoding : {"UTF-8", "UTF-16le"}) {
        const QString path =
            m_dir->filePath(QString::fromLatin1(encoding) + QStringLiteral(".mdb"));
        ProjectFixture project(path);
        project.Exec(QStringLiteral("PRAGMA encoding = '%1'").arg(QLatin1String(encoding)));
        project.CreateTables();
        project.Exec(
            QStringLiteral("INSERT INTO Goods (ID, %1) VALUES (7, %2)").arg(column, value));

        std::vector<GoodsRow> direct;
        QString error;
        QVERIFY2(ScaleImageReader::ReadAllGoods(project.Db(), direct, &error), qPrintable(error));
        QSqlQuery query(project.Db());
        // GoodsColumnList gives the column set the reader expects, so the Qt read sees the same
        // fields as the direct read.
        QVERIFY(query.exec(QStringLiteral("select ") + ScaleImageReader::GoodsColumnList()
                           + QStringLiteral(" from Goods")));
        std::vector<GoodsRow> throughQt;
        QVERIFY2(ScaleImageReader::ReadGoods(query, throughQt, &error), qPrintable(error));
        QCOMPARE(direct.size(), size_t(1));
        QCOMPARE(throughQt.size(), size_t(1));
        QCOMPARE(RowFields(direct[0]), RowFields(throughQt[0]));
        QCOMPARE(direct[0].name.size(), throughQt[0].name.size());
    }
}

void TestImageReader::settingsNullAndMissing()
{
    // An invalid QVariant stores a NULL Value, and the next insert stores an empty string, giving
    // three distinct cases.
    m_project->Setting(QStringLiteral("OptionPacking"), QVariant());
    m_project->Exec(
        QStringLiteral("INSERT INTO Settings (Name, Value) VALUES ('SettingsGoods', '')"));
    SettingsRows settings;
    QString error;
    QVERIFY(ScaleImageReader::ReadSettings(m_project->Db(), settings, &error));
    // Has reports whether the row exists, and Value separates NULL (no value) from an empty
    // string; Lock1 has no row at all.
    QVERIFY(settings.Has(QStringLiteral("OptionPacking")));
    QVERIFY(!settings.Value(QStringLiteral("OptionPacking")).has_value());
    QVERIFY(settings.Has(QStringLiteral("SettingsGoods")));
    QCOMPARE(settings.Value(QStringLiteral("SettingsGoods")), std::optional<QString>(QString()));
    QVERIFY(!settings.Has(QStringLiteral("Lock1")));
}

void TestImageReader::tradeIndication_data()
{
    // An invalid QVariant means no Settings row is written for that data row.
    QTest::addColumn<QVariant>("value"); // invalid: no row
    QTest::addColumn<bool>("trade");
    QTest::newRow("no row") << QVariant() << false;
    // A null QString-typed QVariant stores NULL. Per the rows, only "10", NULL and a missing row
    // give false; "11", "12" and "" give true.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<QString>()) << false;
    QTest::newRow("10") << QVariant("10") << false;
    QTest::newRow("11") << QVariant("11") << true;
    QTest::newRow("12") << QVariant("12") << true;
    QTest::newRow("empty") << QVariant("") << true;
}

void TestImageReader::tradeIndication()
{
    QFETCH(QVariant, value);
    QFETCH(bool, trade);
    if (value.isValid())
        m_project->Setting(QStringLiteral("SettingsOperation"), value);
    // Reads the setting straight from the database, with no other project parts involved.
    QCOMPARE(TerminalOption::Indication().ReadSecondChosen(m_project->Db()), trade);
}

void TestImageReader::missingTableIsAnError()
{
    // With Keypad gone, ReadProjectParts must fail and name that table in its error.
    m_project->Exec(QStringLiteral("DROP TABLE Keypad"));
    ScaleImageInputs inputs;
    QString error;
    QVERIFY(!ScaleImageReader::ReadProjectParts(m_project->Db(), inputs, &error));
    QVERIFY2(error.contains(QStringLiteral("Keypad")), qPrintable(error));
}

void TestImageReader::allImagesFromProject()
{
    // Goods 2 is inserted before goods 1 and has no template for its main format 5. Goods 1 uses
    // main format 4 and total format 19, which the two templates below define.
    m_project->Insert(QStringLiteral("Goods"), kGoodsColumns,
                      {2, "2", QVariant(), "45,50", 0, QVariant(), "7", QVariant(), "Хлеб", "", 2,
                       "0", 5, QVariant()});
    m_project->Insert(QStringLiteral("Goods"), kGoodsColumns,
                      {1, "1", "кг", "318,00", 0, QVariant(), QVariant(), QVariant(), "Сыр",
                       QVariant(), 1, "0", 4, 19});
    m_project->Insert(QStringLiteral("MainTemplates"),
                      QStringLiteral("ID, FormatNumber, ValueCode, X, Y, Height, Width, Scale, "
                                     "Value, BarcodePrefix"),
                      {1, 4, 121, 0, 3, 12, 26, 0, "P2P1T5T4T3T2T1W5W4W3W2W1K1", 22});
    m_project->Insert(QStringLiteral("TotalTemplates"),
                      QStringLiteral("ID, FormatNumber, ValueCode, X, Y, Height, Width, Scale, "
                                     "Value"),
                      {1, 19, 75, 49, 35, 4, 5, 0, QString(QChar(0x98))});
    // Operation "11" is a value the tradeIndication rows map to true.
    m_project->Setting(QStringLiteral("SettingsOperation"), "11");
    m_project->Setting(QStringLiteral("OptionFreePrice"), "1");
    m_project->FreeKeypad();
    // These are UPDATEs, so keys 1, 2 and 88 must already exist as rows created by FreeKeypad.
    m_project->Exec(QStringLiteral("UPDATE Keypad SET GoodsID = 2 WHERE Key = 1"));
    m_project->Exec(QStringLiteral("UPDATE Keypad SET GoodsID = NULL WHERE Key = 2"));
    m_project->Exec(QStringLiteral("UPDATE Keypad SET GoodsID = 1 WHERE Key = 88"));

    ScaleImageInputs inputs;
    QString error;
    QVERIFY(ScaleImageReader::ReadAllGoods(m_project->Db(), inputs.goods, &error));
    QVERIFY(ScaleImageReader::ReadProjectParts(m_project->Db(), inputs, &error));
    // The reader fills neither tradeIndication nor buildTime; the caller sets both before
    // building.
    inputs.tradeIndication = TerminalOption::Indication().ReadSecondChosen(m_project->Db());
    // A fixed build time makes the Catalogue bytes checked below predictable.
    inputs.buildTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    ScaleImages images;
    const ScaleImagesBuildResult result =
        BuildAllImages(inputs, ScaleCharTable(), AnsiCodePage::Windows1251(), images);
    QVERIFY(result.Ok());
    QCOMPARE(result.goodsWritten, 2);

    // Compares hex with spaces between bytes, so a failure shows the differing byte.
    auto bytes = [&](ScaleImageId id) { return images.Image(id).Bytes().toHex(' '); };
    // Goods 1 then 2 (key order), each with its index record.
    QCOMPARE(bytes(ScaleImageId::Goods),
             Hex("'01PC0000000000' "
                 "01000000 1D00 15 31 43 00 00 31 EAE3202020 387C0000 00 0413 20202020 "
                 "0300 D1FBF0 0000 "
                 "02000000 1D00 14 21 63 00 00 32 C6110000 00 0501 60270000 20202020 "
                 "0400 D5EBE5E1 0000")
                 .toHex(' '));
    QCOMPARE(bytes(ScaleImageId::GoodsIndex),
             Hex("'05PC0000000000' "
                 "01000000 1300 010000000000 01000000 EAE3202020 E8030000 "
                 "02000000 1300 020000000000 02000000 2020202020 E8030000")
                 .toHex(' '));
    QCOMPARE(bytes(ScaleImageId::LabelFormats),
             Hex("'06PC0000000000' "
                 "01000000 2700 0400 00 79 00 0300 0C 1A 0000 1A00 '0202T5T4T3T2T1W5W4W3W2W1K1' "
                 "02000000 0E00 1300 00 4B 31 2300 04 05 0500 0100 98")
                 .toHex(' '));
    // These images hold nothing but their own name.
    for (ScaleImageId id : {ScaleImageId::Empty02, ScaleImageId::Empty03, ScaleImageId::Empty04})
        QCOMPARE(images.Image(id).Bytes(), QByteArray(ScaleImageName(id)));
    QCOMPARE(images.Image(ScaleImageId::Fixed07).Count(), 14 + 12);
    QCOMPARE(images.Image(ScaleImageId::Fixed08).Count(), 14 + 22);
    QCOMPARE(images.Image(ScaleImageId::Catalogue).Bytes().mid(20, 6), Hex("180305 0E0709"));

    // Terminal settings: operation 11, free price (trade), 72 keys.
    const QByteArray terminal = images.Image(ScaleImageId::TerminalSettings).Bytes();
    QCOMPARE(terminal.mid(14, 28).toHex(' '),
             Hex("01000000 5904 0000 0500 01000000 0B 0500 40000000 01 0400 00000000").toHex(' '));
    QCOMPARE(terminal.mid(42, 11), Hex("4104 FFFFFFFFFFFFFFFFFF"));
    // Key entries are 15 bytes from offset 53, so key 2 starts at 68. Key 88 sits at index 71, the
    // 72nd entry, and mid without a length reads to the end, so it must also be the final entry.
    QCOMPARE(terminal.mid(53, 15), QByteArray("2") + Repeat(' ', 14));       // key 1: goods 2
    QCOMPARE(terminal.mid(68, 15), Repeat(' ', 15));                         // key 2: NULL
    QCOMPARE(terminal.mid(53 + 71 * 15), QByteArray("1") + Repeat(' ', 14)); // key 88
}

void TestImageReader::emptyProjectGoodsImages()
{
    // Nothing is inserted: no goods, no templates, only the created tables.
    ScaleImageInputs inputs;
    QString error;
    QVERIFY(ScaleImageReader::ReadAllGoods(m_project->Db(), inputs.goods, &error));
    QVERIFY(ScaleImageReader::ReadProjectParts(m_project->Db(), inputs, &error));
    ScaleImages images;
    // A previous build must not leak into this one.
    images.Image(ScaleImageId::GoodsIndex).AppendBytes(QByteArray("stale"));
    const ScaleImagesBuildResult result =
        BuildAllImages(inputs, ScaleCharTable(), AnsiCodePage::Windows1251(), images);
    QVERIFY(result.Ok());
    QCOMPARE(result.goodsWritten, 0);
    // With no goods or templates, each image is just its 14-character header.
    QCOMPARE(images.Image(ScaleImageId::Goods).Bytes(), QByteArray("01PC0000000000"));
    QCOMPARE(images.Image(ScaleImageId::GoodsIndex).Bytes(), QByteArray("05PC0000000000"));
    QCOMPARE(images.Image(ScaleImageId::LabelFormats).Bytes(), QByteArray("06PC0000000000"));
}

void TestImageReader::oversizedLogoStopsTheBuild()
{
    // Three format-9 templates of 40,000 characters each overflow the label formats image; no
    // goods are read at all.
    for (int id = 1; id <= 3; ++id)
        m_project->Insert(QStringLiteral("MainTemplates"),
                          QStringLiteral("ID, FormatNumber, ValueCode, Value"),
                          {id, 9, 75, QString(40000, QChar(0x98))});
    ScaleImageInputs inputs;
    QString error;
    QVERIFY(ScaleImageReader::ReadProjectParts(m_project->Db(), inputs, &error));
    ScaleImages images;
    const ScaleImagesBuildResult result =
        BuildAllImages(inputs, ScaleCharTable(), AnsiCodePage::Windows1251(), images);
    QCOMPARE(result.status, ScaleImagesBuildResult::Status::LabelFormatsFull);
    // The full-image status comes with a non-empty message for the user.
    QVERIFY(!LabelFormatsFullMessage().isEmpty());
}

void TestImageReader::fullGoodsImageStopsTheReader_data()
{
    // Chooses between GoodsReader opening its own whole-table read and wrapping a query the test
    // has already run.
    QTest::addColumn<bool>("callersQuery");
    QTest::newRow("whole table") << false;
    QTest::newRow("caller's query") << true;
}

// 20,000 goods with long ingredients: far more than the goods image holds.
void TestImageReader::fullGoodsImageStopsTheReader()
{
    QFETCH(bool, callersQuery);
    const int total = 20000;
    InsertLongGoods(total, QStringLiteral("'Товар ' || i"));

    ScaleImageInputs parts;
    QString error;
    QVERIFY2(ScaleImageReader::ReadProjectParts(m_project->Db(), parts, &error), qPrintable(error));
    // Every build here uses the same time, so their images can be compared byte for byte.
    parts.buildTime = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));

    // If the reader cannot open, a default result is returned with the reason left in error.
    // Otherwise the reader's Error is copied into error after the build, so a read failure
    // mid-build is still caught by the checks.
    auto build = [&](ScaleImages &images, ScaleImageReader::GoodsReader &reader) {
        QSqlQuery query(m_project->Db());
        // Set before exec, so Qt steps through the result without keeping earlier rows.
        query.setForwardOnly(true);
        bool open = false;
        if (callersQuery) {
            // Ordered by ID, so the caller's query yields rows in the same order as the
            // whole-table read.
            open = query.exec(QStringLiteral("select ") + ScaleImageReader::GoodsColumnList()
                              + QStringLiteral(" from Goods order by ID"))
                   && reader.OpenQuery(query, &error);
        } else {
            open = reader.OpenAll(m_project->Db(), &error);
        }
        if (!open)
            return ScaleImagesBuildResult{};
        const ScaleImagesBuildResult result =
            BuildAllImages(parts, reader, ScaleCharTable(), AnsiCodePage::Windows1251(), images);
        error = reader.Error();
        return result;
    };

    ScaleImages fromAll;
    ScaleImageReader::GoodsReader reader;
    const ScaleImagesBuildResult all = build(fromAll, reader);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Bounds rather than an exact count: more than 100 goods fit, but not all 20,000.
    QVERIFY(all.goodsWritten > 100);
    QVERIFY(all.goodsWritten < total);
    // The first good left out is named (IDs and PLUs run together here).
    QVERIFY(all.goodsImageFull);
    // Rows arrive by ID, and ID = PLU = i. If 500 fit, the first left out is PLU 501 named "Товар
    // 501".
    QCOMPARE(all.firstLeftOutPlu, qint64(all.goodsWritten) + 1);
    QCOMPARE(all.firstLeftOutName, QStringLiteral("Товар %1").arg(all.goodsWritten + 1));
    QVERIFY2(GoodsImageFullNote(all).contains(
                 QStringLiteral("PLU %1 \"Товар %1\"").arg(all.goodsWritten + 1)),
             qPrintable(GoodsImageFullNote(all)));
    // The rows that fit plus the one that did not, and not one more.
    QCOMPARE(reader.RowsFetched(), all.goodsWritten + 1);

    // The whole list read into memory first gives the same images.
    ScaleImageInputs inMemory = parts;
    // A copy of parts, so keypad and templates match while the goods come from a full in-memory
    // read.
    QVERIFY(ScaleImageReader::ReadAllGoods(m_project->Db(), inMemory.goods, &error));
    ScaleImages fromMemory;
    const ScaleImagesBuildResult memory =
        BuildAllImages(inMemory, ScaleCharTable(), AnsiCodePage::Windows1251(), fromMemory);
    QCOMPARE(memory.goodsWritten, all.goodsWritten);
    QCOMPARE(memory.goodsImageFull, true);
    QCOMPARE(memory.firstLeftOutPlu, all.firstLeftOutPlu);

    // Only the first rows that fit in the project give the same files.
    m_project->Exec(QStringLiteral("DELETE FROM Goods WHERE ID > %1").arg(all.goodsWritten));
    ScaleImages fromFirst;
    ScaleImageReader::GoodsReader firstReader;
    const ScaleImagesBuildResult first = build(fromFirst, firstReader);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(first.goodsWritten, all.goodsWritten);
    QVERIFY(!first.goodsImageFull);

    // Checks every image, not only the goods ones.
    for (ScaleImageId id : kAllScaleImages) {
        QCOMPARE(fromAll.Image(id).Bytes(), fromFirst.Image(id).Bytes());
        QCOMPARE(fromAll.Image(id).Bytes(), fromMemory.Image(id).Bytes());
    }
}

// The goods the scales cannot show are counted among those the images take:
// a good past a full goods image never reaches the scales, nor is it read.
void TestImageReader::unshownTextCountedAmongWrittenGoods()
{
    const int total = 20000;
    // IDs 7, 9 and the last, 20000, get ' Ω' in their names. The table below is expected to be
    // unable to show it, so these count as unshown text.
    InsertLongGoods(total, QStringLiteral("'Товар ' || i || (CASE WHEN i IN (7, 9, %1) "
                                          "THEN ' Ω' ELSE '' END)")
                               .arg(total));
    ScaleImageInputs parts;
    QString error;
    QVERIFY2(ScaleImageReader::ReadProjectParts(m_project->Db(), parts, &error), qPrintable(error));
    // The same table is used for measuring, building and the full walk, so all three agree on what
    // can be shown.
    const ScaleCharTable table = ScaleCharTable::ForLcid(0x419);
    // The good that finds the image full gets such a character too (longer,
    // it still does not fit): it is read, yet not sent, so not counted.
    int fit = 0;
    {
        ScaleImageReader::GoodsReader first;
        QVERIFY(first.OpenAll(m_project->Db(), &error));
        ScaleImages images;
        fit = BuildAllImages(parts, first, table, AnsiCodePage::Windows1251(), images).goodsWritten;
    }
    // The first good that does not fit also gets ' Ω'. Being longer, it still does not fit: it is
    // fetched but never written.
    m_project->Exec(
        QStringLiteral("UPDATE Goods SET Name = Name || ' Ω' WHERE ID = %1").arg(fit + 1));

    ScaleImageReader::GoodsReader reader;
    QVERIFY(reader.OpenAll(m_project->Db(), &error));
    // Wraps the reader and is passed to the build in its place, noting unshown text only for goods
    // the images actually take.
    UnshownTextOfSentGoods sent(reader, table);
    ScaleImages images;
    const ScaleImagesBuildResult result =
        BuildAllImages(parts, sent, table, AnsiCodePage::Windows1251(), images);
    QVERIFY2(reader.Error().isEmpty(), qPrintable(reader.Error()));
    QVERIFY(result.goodsImageFull);
    QCOMPARE(result.goodsWritten, fit);
    QCOMPARE(result.firstLeftOutPlu, qint64(fit) + 1);
    // Only 7 and 9 count. Good fit + 1 was read but not written, and 20000 was never fetched.
    QCOMPARE(sent.Found().goods, 2);
    QCOMPARE(sent.Found().lowest.size(), size_t(2));
    QCOMPARE(sent.Found().lowest.at(0).plu, qint64(7));
    QCOMPARE(sent.Found().lowest.at(1).plu, qint64(9));
    // Wrapping the reader does not change how far it reads: the goods that fit plus the one that
    // did not.
    QCOMPARE(reader.RowsFetched(), result.goodsWritten + 1);

    // The whole walk finds the other two, which the scales never get.
    UnshownText all;
    // Walks the whole Goods table and finds all four: 7, 9, fit + 1 and 20000.
    QVERIFY(FindUnshownText(m_project->Db(), nullptr, table, all, &error));
    QCOMPARE(all.goods, 4);
}

// Runs without a GUI application object. The moc include is needed because the Q_OBJECT class is
// defined in this .cpp file.
QTEST_GUILESS_MAIN(TestImageReader)
#include "TestImageReader.moc"
