/*
 * Checks the database images the project ships as resources. It verifies that each image is
 * written to disk byte for byte, and that its SQLite schema, row counts, settings, keypad, goods
 * and label-template rows hold the expected contents. It also covers the editor's label databases
 * and its binary label-format files. Most slots open an image through ProjectTestDb, query it with
 * QSqlQuery or the scalar helper, and compare the results against the expectation tables and
 * helpers in the anonymous namespace. Each data-driven slot has a matching _data slot that QtTest
 * runs first to build one row per case, and every slot opens its own ProjectTestDb.
 */
#include "ProjectTestDb.h"

#include "app/ScaleLanguage.h"
#include "project/ProjectImages.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QtTest>

namespace {

struct Column
{
    const char *name;
    const char *type;
    bool notNull;
    // When this is set, schema() compares the default text exactly, quotes included, so "'0'" for
    // Barcode differs from the bare 0 used elsewhere.
    const char *defaultValue; // as SQLite reports it; nullptr: none
};

// Built once on first call and returned by reference. SampleGoodsColumns() copies a slice of it,
// so editing an entry here changes both tables' expectations.
const QList<Column> &GoodsColumns()
{
    static const QList<Column> columns = {
        {"ID", "INTEGER", false, "0"},
        {"Code", "VARCHAR(15)", false, nullptr},
        {"BasicUnit", "VARCHAR(5)", false, nullptr},
        {"Price", "VARCHAR(50)", false, nullptr},
        {"TareWeight", "INTEGER", false, "0"},
        {"UnitWeight", "INTEGER", false, "0"},
        {"GoodsTypeID", "INTEGER", false, "0"},
        {"GoodsGroupCode", "INTEGER", false, "0"},
        {"AdditionPercent", "INTEGER", false, "0"},
        {"NameTextAlignmentID", "INTEGER", false, "0"},
        {"BestBefore", "DATETIME", false, nullptr},
        {"ShelfLife", "VARCHAR(50)", false, nullptr},
        {"CertificationCode", "VARCHAR(50)", false, nullptr},
        {"BarcodePrefix", "INTEGER", false, "0"},
        {"VisibleName", "VARCHAR(255)", false, nullptr},
        {"Name", "TEXT", false, nullptr},
        {"VisibleIngredients", "VARCHAR(255)", false, nullptr},
        {"Ingredients", "TEXT", false, nullptr},
        {"PLU", "INTEGER", false, "0"},
        {"Barcode", "VARCHAR(50)", false, "'0'"},
        {"MainLabelFormatNumber", "INTEGER", false, nullptr},
        {"TotalLabelFormatNumber", "INTEGER", false, nullptr},
    };
    return columns;
}

// SampleGoods has the first 20 Goods columns, ID through Barcode, and drops the two
// label-format-number columns. Three of those columns differ in type or size.
QList<Column> SampleGoodsColumns()
{
    // mid() returns a copy, so the overrides below leave the static Goods list untouched. The
    // indices then name the positions 11 ShelfLife, 14 VisibleName and 16 VisibleIngredients.
    QList<Column> columns = GoodsColumns().mid(0, 20);
    columns[11] = {"ShelfLife", "INTEGER", false, "0"};
    columns[14] = {"VisibleName", "VARCHAR(250)", false, nullptr};
    columns[16] = {"VisibleIngredients", "VARCHAR(250)", false, nullptr};
    return columns;
}

// Shared by MainTemplates and TotalTemplates, which must have identical schemas. Nine columns are
// NOT NULL with default 0: FormatNumber, PrintDirection, ValueCode, X, Y, Height, Width, Scale and
// LabelID.
QList<Column> TemplateColumns()
{
    return {
        {"ID", "INTEGER", false, "0"},
        {"FormatNumber", "INTEGER", true, "0"},
        {"Button", "INTEGER", false, "0"},
        {"FormatHeight", "INTEGER", false, "0"},
        {"PrintDirection", "INTEGER", true, "0"},
        {"ValueCode", "INTEGER", true, "0"},
        {"X", "INTEGER", true, "0"},
        {"Y", "INTEGER", true, "0"},
        {"Height", "INTEGER", true, "0"},
        {"Width", "INTEGER", true, "0"},
        {"Scale", "INTEGER", true, "0"},
        {"Value", "TEXT", false, nullptr},
        {"IsAdvertizing", "INTEGER", false, "0"},
        {"LabelID", "INTEGER", true, "0"},
        {"BarcodePrefix", "INTEGER", false, "0"},
    };
}

// Columns and the name of the key column ("" when the table has none).
QMap<QString, QPair<QList<Column>, QString>> ExpectedTables()
{
    // Rebuilt on every call. Because QMap keeps its keys sorted, keys() comes back in alphabetical
    // order, which schema() sorts again anyway.
    QMap<QString, QPair<QList<Column>, QString>> tables;
    // An empty key name never equals a real column name, so schema() requires the pk flag to be
    // zero for every column of System and Scales.
    tables["System"] = {{{"Name", "VARCHAR(50)", false, nullptr},
                         {"Value", "VARCHAR(255)", false, nullptr},
                         {"Comment", "VARCHAR(255)", false, nullptr}},
                        ""};
    // Name is both NOT NULL and the key. requiredTemplateColumns() checks that a NULL name and a
    // duplicate name are both rejected.
    tables["Settings"] = {{{"Name", "VARCHAR(50)", true, nullptr},
                           {"Value", "VARCHAR(50)", false, nullptr},
                           {"Changed", "INTEGER", false, "0"}},
                          "Name"};
    tables["Fields"] = {{{"ID", "INTEGER", false, "0"},
                         {"ValueCode", "INTEGER", false, "0"},
                         {"Name", "VARCHAR(50)", false, nullptr},
                         {"ShortName", "VARCHAR(50)", false, nullptr}},
                        "ID"};
    tables["Barcodes"] = {{{"ID", "INTEGER", false, "0"},
                           {"ShortBarcode", "VARCHAR(50)", false, nullptr},
                           {"FullBarcode", "VARCHAR(50)", false, nullptr}},
                          "ID"};
    tables["Goods"] = {GoodsColumns(), "ID"};
    tables["SampleGoods"] = {SampleGoodsColumns(), "ID"};
    // The -1 default is what an inserted key gets when no goods are given, and
    // goodsDefaultsForPartialRow() checks it.
    tables["Keypad"] = {{{"Key", "INTEGER", false, "0"}, {"GoodsID", "INTEGER", false, "-1"}},
                        "Key"};
    tables["MainTemplates"] = {TemplateColumns(), "ID"};
    tables["TotalTemplates"] = {TemplateColumns(), "ID"};
    // Only images for which HasScales() is true contain this table. schema() removes it from the
    // expected set for the other images.
    tables["Scales"] = {{{"ID", "INTEGER", false, "0"},
                         {"Name", "VARCHAR(250)", false, nullptr},
                         {"Number", "INTEGER", false, "0"},
                         {"Connection", "VARCHAR(50)", false, nullptr},
                         {"State", "VARCHAR(50)", false, nullptr},
                         {"LastDate", "VARCHAR(50)", false, nullptr},
                         {"Used", "INTEGER", false, "1"}},
                        ""};
    return tables;
}

// A substring test, so it is true for both the empty image and its Demo variant. These two images
// carry the Scales table and one extra Settings row.
bool HasScales(const QString &image)
{
    return image.contains(QStringLiteral("DevaDaruDudozev"));
}

// These two images hold designed demonstration labels, 86 main and 48 total rows, instead of the
// 196 stored template rows per table. Template tests branch on this helper.
bool IsDesignDemo(const QString &image)
{
    return image == QStringLiteral("DemoBasePlus")
           || image == QStringLiteral("DemoDevaDaruDudozev");
}

// (height, button) -> elements per stored template, header included.
int StoredElementCount(int height, int button)
{
    // Each list is indexed by button − 1. For example, height 40 with button 3 reads index 2,
    // giving 16. The per-height sums are 51, 66 and 79, which add up to the 196 rows in each
    // stored template table.
    static const QMap<int, QList<int>> counts = {
        {30, {5, 7, 11, 13, 15}}, {40, {7, 10, 16, 16, 17}}, {60, {10, 16, 16, 17, 20}}};
    // An unknown height gives an empty list, and a button outside 1..5 falls outside the list.
    // Either way value() returns 0, which makes the element comparison fail instead of crashing.
    return counts.value(height).value(button - 1);
}

// The expected full barcode layout. It must equal Barcodes row 2 and the Value of every ValueCode
// 121 element in the stored templates. It has 13 letter-digit pairs, 26 characters in all.
const QString kLayout = QStringLiteral("P2P1T5T4T3T2T1W5W4W3W2W1K1");

} // namespace

// QtTest runs these private slots in declaration order. For a slot X with a matching X_data, the
// data slot fills the table that X reads with QFETCH.
class TestProjectImages : public QObject
{
    Q_OBJECT

private slots:
    void imagesAreWrittenByteForByte();
    void editionImageNames();
    void schema_data();
    void schema();
    void rowCounts_data();
    void rowCounts();
    void systemAndSettingsDiffer_data();
    void systemAndSettingsDiffer();
    void settingsRows();
    void fieldsAndBarcodesAreTheSameEverywhere();
    void keypad();
    void sampleGood();
    void storedTemplateStructure();
    void storedTemplateElements_data();
    void storedTemplateElements();
    void logos();
    void demoBasePrefixesAndAddresses();
    void designDemoTemplates();
    void demoGoods_data();
    void demoGoods();
    void goodsDefaultsForPartialRow();
    void requiredTemplateColumns();
    void editorLabelDatabases();
    void editorLabelFormats_data();
    void editorLabelFormats();
};

// The target file is first filled with 200000 bytes, more than any image. If a write only
// overwrote the start of the file, trailing 'x' bytes would remain and the byte comparison would
// fail. After the loop, two error paths are tested.
void TestProjectImages::imagesAreWrittenByteForByte()
{
    // The directory and every file written into it are deleted when this object goes out of scope
    // at the end of the slot.
    QTemporaryDir dir;
    for (const QString &image : ProjectImageNames()) {
        QFile resource(StoredImageResource(image));
        QVERIFY2(resource.open(QIODevice::ReadOnly), qPrintable(image));
        const QByteArray expected = resource.readAll();
        // Checks the fixed SQLite header prefix, so a resource that is not an SQLite database
        // fails here before any write is attempted.
        QVERIFY(expected.startsWith("SQLite format 3"));

        const QString path = dir.filePath(image + ".mdb");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(
            QByteArray(200000, 'x')); // longer than the image: must be replaced, not overwritten
        old.close();
        QVERIFY(WriteStoredImage(image, path));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), expected);
    }
    QString error;
    // An image name unknown to the resource lookup must make WriteStoredImage return false and
    // fill the error text.
    QVERIFY(!WriteStoredImage(QStringLiteral("Nothing"), dir.filePath("n.mdb"), &error));
    QVERIFY(!error.isEmpty());
    // The parent folders do not exist. The call is expected to fail with an error message rather
    // than create them.
    QVERIFY(
        !WriteStoredImage(QStringLiteral("Base"), dir.filePath("missing/folder/Data.mdb"), &error));
    QVERIFY(!error.isEmpty());
}

// Edition indices 0, 1 and 2 map to the three empty images, and each demo name is the empty name
// prefixed with "Demo".
void TestProjectImages::editionImageNames()
{
    QCOMPARE(EmptyProjectImageName(0), QStringLiteral("Base"));
    QCOMPARE(EmptyProjectImageName(1), QStringLiteral("BasePlus"));
    QCOMPARE(EmptyProjectImageName(2), QStringLiteral("DevaDaruDudozev"));
    QCOMPARE(DemoProjectImageName(0), QStringLiteral("DemoBase"));
    QCOMPARE(DemoProjectImageName(1), QStringLiteral("DemoBasePlus"));
    QCOMPARE(DemoProjectImageName(2), QStringLiteral("DemoDevaDaruDudozev"));
}

void TestProjectImages::schema_data()
{
    QTest::addColumn<QString>("image");
    for (const QString &image : ProjectImageNames())
        QTest::newRow(qPrintable(image)) << image;
}

void TestProjectImages::schema()
{
    QFETCH(QString, image);
    ProjectTestDb t(image);
    QVERIFY(t.ok());

    // Builds the expected table set, dropping Scales for images that do not have it.
    QStringList expectedTables = ExpectedTables().keys();
    if (!HasScales(image))
        expectedTables.removeAll(QStringLiteral("Scales"));
    QStringList tables = t.db().tables();
    // QSqlDatabase::tables() promises no order, so both lists are sorted before they are compared.
    tables.sort();
    expectedTables.sort();
    QCOMPARE(tables, expectedTables);

    for (const QString &table : expectedTables) {
        const auto expected = ExpectedTables().value(table);
        QSqlQuery info(t.db());
        QVERIFY(info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)));
        int i = 0;
        // The bound check runs before at(), so a table with more columns than expected fails with
        // its name instead of indexing past the list.
        while (info.next()) {
            QVERIFY2(i < expected.first.size(), qPrintable(table));
            const Column &c = expected.first.at(i);
            const QString where = table + "." + c.name;
            QCOMPARE(info.value("name").toString(), QString::fromLatin1(c.name));
            QCOMPARE(info.value("type").toString(), QString::fromLatin1(c.type));
            const bool isKey = info.value("pk").toInt() != 0;
            // isKey must be true exactly for the named key column. For tables with an empty key
            // name, no column may be a key.
            QVERIFY2(isKey == (expected.second == c.name), qPrintable(where));
            QVERIFY2(info.value("notnull").toBool() == c.notNull, qPrintable(where));
            if (c.defaultValue)
                QCOMPARE(info.value("dflt_value").toString(), QString::fromLatin1(c.defaultValue));
            else
                QVERIFY2(info.value("dflt_value").isNull(), qPrintable(where));
            ++i;
        }
        // Catches a table with fewer columns than expected, which the loop above would not notice.
        QCOMPARE(i, expected.first.size());
    }
    // Integer keys are the rowid, so natural order is key order.
    QVERIFY(!t.scalar("select sql from sqlite_master where name = 'Keypad'").toString().isEmpty());
    // In SQLite, a column declared exactly as INTEGER PRIMARY KEY becomes an alias of rowid.
    // keypad() and storedTemplateStructure() rely on this when they read rows without an order by.
    QVERIFY(t.scalar("select sql from sqlite_master where name = 'Keypad'")
                .toString()
                .contains(QStringLiteral("Key INTEGER PRIMARY KEY")));
    // Both template tables must carry an index under these exact names. The count is 2 only if
    // neither is missing.
    QCOMPARE(t.scalar("select count(*) from sqlite_master where type = 'index' and "
                      "name in ('MainTemplatesID', 'TotalTemplatesID')")
                 .toInt(),
             2);
}

// Each list follows the table order used in rowCounts(). The scale images have 59 Settings rows
// because of their extra row. The demo images have 7 goods, and the design demos have 86 and 48
// template rows instead of 196.
void TestProjectImages::rowCounts_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QList<int>>("counts");
    // System, Settings, Fields, Barcodes, Goods, SampleGoods, Keypad, MainTemplates, TotalTemplates
    QTest::newRow("Base") << "Base" << QList<int>{1, 58, 50, 9, 0, 1, 72, 196, 196};
    QTest::newRow("BasePlus") << "BasePlus" << QList<int>{2, 58, 50, 9, 0, 1, 72, 196, 196};
    QTest::newRow("DevaDaruDudozev")
        << "DevaDaruDudozev" << QList<int>{2, 59, 50, 9, 0, 1, 72, 196, 196};
    QTest::newRow("DemoBase") << "DemoBase" << QList<int>{1, 58, 50, 9, 7, 1, 72, 196, 196};
    QTest::newRow("DemoBasePlus") << "DemoBasePlus" << QList<int>{2, 58, 50, 9, 7, 1, 72, 86, 48};
    QTest::newRow("DemoDevaDaruDudozev")
        << "DemoDevaDaruDudozev" << QList<int>{2, 59, 50, 9, 7, 1, 72, 86, 48};
}

void TestProjectImages::rowCounts()
{
    QFETCH(QString, image);
    QFETCH(QList<int>, counts);
    ProjectTestDb t(image);
    QVERIFY(t.ok());
    const QStringList tables = {"System",   "Settings",      "Fields",
                                "Barcodes", "Goods",         "SampleGoods",
                                "Keypad",   "MainTemplates", "TotalTemplates"};
    // counts[i] pairs with tables[i], so the lists in rowCounts_data must keep the same order as
    // this table list.
    for (int i = 0; i < tables.size(); ++i)
        QCOMPARE(t.scalar("select count(*) from " + tables[i]).toInt(), counts[i]);
    // Images that have the Scales table ship it empty.
    if (HasScales(image))
        QCOMPARE(t.scalar("select count(*) from Scales").toInt(), 0);
}

void TestProjectImages::systemAndSettingsDiffer_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("baseVersion");
    QTest::addColumn<QVariant>("software");
    // MainLabelButton, MainLabelPrefix, MainLabelSize, TotalLabelButton, TotalLabelPrefix,
    // TotalLabelSize
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("hideGoodsFormatWindow");

    // An invalid QVariant means the image has no Software row, so the System read below expects
    // only the BaseVersion row.
    const QVariant none;
    QTest::newRow("Base") << "Base"
                          << "1" << none << QStringList{"1", "20", "30", "1", "20", "30"} << false;
    QTest::newRow("BasePlus") << "BasePlus"
                              << "1" << QVariant("1")
                              << QStringList{"1", "20", "40", "1", "20", "40"} << false;
    QTest::newRow("DevaDaruDudozev")
        << "DevaDaruDudozev"
        << "3" << QVariant("2") << QStringList{"1", "20", "40", "1", "20", "40"} << true;
    QTest::newRow("DemoBase") << "DemoBase"
                              << "1" << none << QStringList{"3", "22", "60", "4", "28", "60"}
                              << false;
    QTest::newRow("DemoBasePlus") << "DemoBasePlus"
                                  << "1" << QVariant("1")
                                  << QStringList{"2", "0", "60", "3", "0", "60"} << false;
    QTest::newRow("DemoDevaDaruDudozev")
        << "DemoDevaDaruDudozev"
        << "3" << QVariant("2") << QStringList{"2", "0", "60", "3", "0", "60"} << true;
}

void TestProjectImages::systemAndSettingsDiffer()
{
    QFETCH(QString, image);
    QFETCH(QString, baseVersion);
    QFETCH(QVariant, software);
    QFETCH(QStringList, labels);
    QFETCH(bool, hideGoodsFormatWindow);
    ProjectTestDb t(image);
    QVERIFY(t.ok());

    QSqlQuery q(t.db());
    // Ordering by rowid checks insertion order: BaseVersion must come first, followed by the
    // optional Software row.
    QVERIFY(q.exec("select Name, Value, Comment from System order by rowid"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("BaseVersion"));
    QCOMPARE(q.value(1).toString(), baseVersion);
    QCOMPARE(q.value(2).toString(), QStringLiteral("Версия структуры базы данных"));
    if (software.isValid()) {
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Software"));
        QCOMPARE(q.value(1).toString(), software.toString());
    }
    // Nothing may follow, so an extra System row in any image fails here.
    QVERIFY(!q.next());

    const QStringList names = {"MainLabelButton",  "MainLabelPrefix",  "MainLabelSize",
                               "TotalLabelButton", "TotalLabelPrefix", "TotalLabelSize"};
    for (int i = 0; i < names.size(); ++i) {
        QSqlQuery s(t.db());
        s.prepare("select Value, Changed from Settings where Name = ?");
        s.addBindValue(names[i]);
        QVERIFY(s.exec() && s.next());
        QCOMPARE(s.value(0).toString(), labels[i]);
        // The six label settings hold NULL in Changed, unlike the rows settingsRows() expects to
        // hold 0.
        QVERIFY(s.value(1).isNull());
    }
    // The count is 1 only in the images that expect HideGoodsFormatWindow. Because its Changed is
    // 0, this row also accounts for the 7 instead of 6 in settingsRows().
    QCOMPARE(t.scalar("select count(*) from Settings where Name = 'HideGoodsFormatWindow' "
                      "and Value = '0' and Changed = 0")
                 .toInt(),
             hideGoodsFormatWindow ? 1 : 0);
}

// Rows listed below are looked up by name. A nullptr in value or changed means the column must be
// NULL.
void TestProjectImages::settingsRows()
{
    // Values and Changed flags outside the label settings are the same everywhere.
    struct Row
    {
        const char *name;
        const char *value;
        const char *changed;
    };
    const QList<Row> rows = {
        {"EnableSampleGoods", "0", nullptr},
        {"KeysQuantity", "8", nullptr},
        {"Lock1", "1", nullptr},
        {"Lock10", "0", nullptr},
        {"Lock11", "0", "0"},
        {"Lock12", "0", "0"},
        {"Lock2", "1", nullptr},
        {"Lock3", "0", nullptr},
        {"Lock5", "1", nullptr},
        {"Lock6", "1", nullptr},
        {"Lock8", "1", nullptr},
        {"Lock9", "0", nullptr},
        {"OptionGoodsLabelsLink", "1", nullptr},
        {"Option64GoodsKeys", "0", nullptr},
        {"OptionFreePrice", "0", nullptr},
        {"SettingsAgent", nullptr, nullptr},
        {"SettingsLabelFormatC", nullptr, "0"},
        {"SettingsLabelFormatW", nullptr, nullptr},
        {"SettingsLabelFormatZP", nullptr, "0"},
        {"SettingsOperation", "10", nullptr},
        {"SettingsScreen", "1", nullptr},
        {"SettingsText", nullptr, nullptr},
        {"SettingsUnderwinder", "0", nullptr},
        {"NoPrintTotal", "0", nullptr},
    };
    for (const QString &image : ProjectImageNames()) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        for (const Row &r : rows) {
            QSqlQuery s(t.db());
            s.prepare("select Value, Changed from Settings where Name = ?");
            s.addBindValue(QString::fromLatin1(r.name));
            QVERIFY(s.exec());
            QVERIFY2(s.next(), r.name);
            const QString where = image + ": " + r.name;
            if (r.value)
                QCOMPARE(s.value(0).toString(), QString::fromLatin1(r.value));
            else
                QVERIFY2(s.value(0).isNull(), qPrintable(where));
            if (r.changed)
                QCOMPARE(s.value(1).toString(), QString::fromLatin1(r.changed));
            else
                QVERIFY2(s.value(1).isNull(), qPrintable(where));
        }
        // Four listed rows have Changed "0" (Lock11, Lock12, SettingsLabelFormatC and
        // SettingsLabelFormatZP). The rest of the 6 come from unlisted rows, and the scale images
        // add HideGoodsFormatWindow, giving 7.
        const int zeroChanged = HasScales(image) ? 7 : 6;
        QCOMPARE(t.scalar("select count(*) from Settings where Changed = 0").toInt(), zeroChanged);
        // Five of the 11 NULL values are listed above: SettingsAgent, the three
        // SettingsLabelFormat rows and SettingsText. The others come from rows this list does not
        // cover.
        QCOMPARE(t.scalar("select count(*) from Settings where Value is null").toInt(), 11);
    }
}

// Reads Fields and Barcodes from Base as tab-joined text, spot-checks some rows, checks how each
// full barcode layout is formed, and then requires every image to hold exactly the same rows.
void TestProjectImages::fieldsAndBarcodesAreTheSameEverywhere()
{
    // The result of exec() is not checked here. A failed query yields an empty list, which the
    // size checks below then reject.
    auto dump = [](QSqlDatabase &db, const QString &sql) {
        QStringList rows;
        QSqlQuery q(db);
        q.exec(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            rows << cells.join('\t');
        }
        return rows;
    };
    ProjectTestDb base(QStringLiteral("Base"));
    QVERIFY(base.ok());
    const QStringList fields = dump(base.db(), "select * from Fields");
    const QStringList barcodes = dump(base.db(), "select * from Barcodes");
    QCOMPARE(fields.size(), 50);
    QCOMPARE(barcodes.size(), 9);
    QCOMPARE(fields.first(), QStringLiteral("1\t0\tНазвание шаблона печати\tШаблон"));
    QCOMPARE(fields.at(27),
             QStringLiteral("28\t65\tНаименоваине склада-получателя\tСклад-получатель"));
    QCOMPARE(fields.at(37), QStringLiteral("38\t75\tЛоготип\tЛоготип"));
    QCOMPARE(fields.at(46), QStringLiteral("47\t125\tШтрихкод Interleaved 2 of 5\tI2of5"));
    QCOMPARE(fields.last(), QStringLiteral("50\t128\tШтрихкод GS1 Databar\tGS1 Databar"));
    QCOMPARE(barcodes.at(1), QStringLiteral("2\tPPTTTTTWWWWWK\t") + kLayout);
    QCOMPARE(barcodes.at(8), QStringLiteral("9\tPPCCCCCCWWWWK\tP2P1C6C5C4C3C2C1W4W3W2W1K1"));
    // Each full layout spells its short layout letter by letter, positions counting down.
    for (const QString &row : barcodes) {
        const QStringList cells = row.split('\t');
        const QString shortLayout = cells[1], fullLayout = cells[2];
        // 13 letter-digit pairs make 26 characters.
        QCOMPARE(fullLayout.size(), 26);
        for (int i = 0; i < 13; ++i) {
            // The even positions repeat the short layout's letters in order.
            QCOMPARE(fullLayout[2 * i], shortLayout[i]);
            const qsizetype run = shortLayout.count(shortLayout[i]);
            const qsizetype before = shortLayout.left(i).count(shortLayout[i]);
            // The digit counts the occurrences of the letter from position i onward. For
            // "PPTTTTTWWWWWK": at i=0 'P' has run 2 and before 0, giving P2; at i=1 it gives P1;
            // at i=2 'T' has run 5 and before 0, giving T5. This matches kLayout. digitValue()
            // reads a single digit, so the check only covers runs of up to 9.
            QCOMPARE(fullLayout[2 * i + 1].digitValue(), run - before);
        }
    }
    for (const QString &image : ProjectImageNames()) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        QCOMPARE(dump(t.db(), "select * from Fields"), fields);
        QCOMPARE(dump(t.db(), "select * from Barcodes"), barcodes);
    }
}

// There are 72 keys: 1..8, then the 64 two-digit keys 11..88 whose digits each lie in 1..8. Demo
// images bind keys 1..7 to goods 1..7, and every other key holds -1.
void TestProjectImages::keypad()
{
    for (const QString &image : ProjectImageNames()) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        QSqlQuery q(t.db());
        QVERIFY(q.exec("select * from Keypad")); // natural order
        QList<int> keys;
        QList<int> goods;
        while (q.next()) {
            keys << q.value(0).toInt();
            goods << q.value(1).toInt();
        }
        QCOMPARE(keys.size(), 72);
        QCOMPARE(keys.mid(0, 8), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        QCOMPARE(keys.mid(8, 9), (QList<int>{11, 12, 13, 14, 15, 16, 17, 18, 21}));
        QCOMPARE(keys.last(), 88);
        // Checks every key after the first eight so that no two-digit key uses a 0 or a 9.
        for (int k : keys.mid(8))
            QVERIFY(k % 10 >= 1 && k % 10 <= 8 && k / 10 >= 1 && k / 10 <= 8);
        const bool demo = image.startsWith(QStringLiteral("Demo"));
        for (int i = 0; i < 72; ++i)
            QCOMPARE(goods[i], demo && keys[i] <= 7 ? keys[i] : -1);
    }
}

// The same single sample row must appear in every image, and a second row fails the final check.
void TestProjectImages::sampleGood()
{
    for (const QString &image : ProjectImageNames()) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        QSqlQuery q(t.db());
        QVERIFY(q.exec("select * from SampleGoods"));
        QVERIFY(q.next());
        QCOMPARE(q.value("ID").toInt(), 26412);
        QCOMPARE(q.value("Code").toString(), QStringLiteral("A126412"));
        QCOMPARE(q.value("BasicUnit").toString(), QStringLiteral("кг"));
        QCOMPARE(q.value("Price").toString(), QStringLiteral("790,00"));
        QCOMPARE(q.value("GoodsGroupCode").toInt(), 126);
        QCOMPARE(q.value("NameTextAlignmentID").toInt(), 1);
        QCOMPARE(q.value("ShelfLife").toInt(), 15);
        QCOMPARE(q.value("BarcodePrefix").toInt(), 21);
        QCOMPARE(q.value("PLU").toInt(), 26412);
        QCOMPARE(q.value("Barcode").toString(), QStringLiteral("0"));
        for (const char *zero : {"TareWeight", "UnitWeight", "GoodsTypeID", "AdditionPercent"})
            QCOMPARE(q.value(zero).toInt(), 0);
        QVERIFY(q.value("BestBefore").isNull());
        QVERIFY(q.value("CertificationCode").isNull());
        QCOMPARE(q.value("Name").toString(), QStringLiteral("Семга|филе весовое"));
        QCOMPARE(q.value("VisibleName").toString(), QStringLiteral("Семга филе весовое"));
        // Ingredients stores six parts separated by '|'. VisibleIngredients must be the same text
        // with spaces instead of the separators, cut to 250 characters to match the VARCHAR(250)
        // column of SampleGoods.
        const QString ingredients = q.value("Ingredients").toString();
        QCOMPARE(ingredients.split('|').size(), 6);
        QCOMPARE(q.value("VisibleIngredients").toString(),
                 ingredients.split('|').join(' ').left(250));
        QVERIFY(!q.next());
    }
}

// Walks each stored template table in ID order, treating each ValueCode 0 row as the header of a
// new template. There are 15 templates, format numbers 4..18 in main and 19..33 in total, covering
// heights 30, 40 and 60 with buttons 1..5 each. The design demos are skipped because their
// templates differ.
void TestProjectImages::storedTemplateStructure()
{
    for (const QString &image : ProjectImageNames()) {
        if (IsDesignDemo(image))
            continue;
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        for (const QString &table :
             {QStringLiteral("MainTemplates"), QStringLiteral("TotalTemplates")}) {
            const bool total = table == QStringLiteral("TotalTemplates");
            QSqlQuery q(t.db());
            QVERIFY(q.exec("select * from " + table)); // natural order is ID order
            int expectedId = 1;
            // formatNumber starts at 3 so the first header raises it to 4. The > 3 guard in
            // finish() skips the count check before any header has been seen.
            int formatNumber = 3, elements = 0, button = 0, height = 0;
            // Compares the element count of the template just ended, header included, with
            // StoredElementCount().
            auto finish = [&]() {
                if (formatNumber > 3)
                    QCOMPARE(elements, StoredElementCount(height, button));
            };
            while (q.next()) {
                QCOMPARE(q.value("ID").toInt(), expectedId++);
                QCOMPARE(q.value("PrintDirection").toInt(), 0);
                if (q.value("ValueCode").toInt() == 0) {
                    finish();
                    ++formatNumber;
                    elements = 0;
                    // For example, formatNumber 9 gives n = 5, so height 40, button 1 and the name
                    // "Э-40/1". In the total table the name becomes "ИЭ-40/1".
                    const int n = formatNumber - 4; // 0..14
                    height = QList<int>{30, 40, 60}.at(n / 5);
                    button = n % 5 + 1;
                    const QString name = QStringLiteral("%1Э-%2/%3")
                                             .arg(total ? QStringLiteral("И") : QString())
                                             .arg(height)
                                             .arg(button);
                    QCOMPARE(q.value("Value").toString(), name);
                    for (const char *zero : {"X", "Y", "Height", "Width", "Scale"})
                        QCOMPARE(q.value(zero).toInt(), 0);
                }
                ++elements;
                // Total templates number their format from 19 to 33, while LabelID stays on 4..18
                // in both tables.
                QCOMPARE(q.value("FormatNumber").toInt(), formatNumber + (total ? 15 : 0));
                QCOMPARE(q.value("LabelID").toInt(), formatNumber);
                QCOMPARE(q.value("Button").toInt(), button);
                QCOMPARE(q.value("FormatHeight").toInt(), height);
                const int code = q.value("ValueCode").toInt();
                QVERIFY2(QList<int>({0, 2, 3, 4, 5, 8, 9, 10, 12, 75, 76, 77, 121}).contains(code),
                         qPrintable(QString::number(code)));
                if (code == 121)
                    QCOMPARE(q.value("Value").toString(), kLayout);
                if (code == 77)
                    QVERIFY(!q.value("Value").toString().isEmpty());
                // These element codes take their text elsewhere, so Value must be NULL. Codes 121
                // and 77 carry their text in the row itself.
                if (QList<int>({2, 3, 4, 5, 8, 9, 10, 12, 76}).contains(code))
                    QVERIFY(q.value("Value").isNull());
                QVERIFY(q.value("IsAdvertizing").isNull() || q.value("IsAdvertizing").toInt() == 1);
                // Only DemoBase's 60 mm templates carry barcode prefixes, as checked in
                // demoBasePrefixesAndAddresses(). Everywhere else the column is NULL.
                if (image != QStringLiteral("DemoBase") || height != 60)
                    QVERIFY(q.value("BarcodePrefix").isNull());
            }
            // The last template has no following header to trigger the check, so it is checked
            // here.
            finish();
            // 15 templates end at format 18, and 196 rows leave the next ID at 197.
            QCOMPARE(formatNumber, 18);
            QCOMPARE(expectedId, 197);
            // One advertising element in each 40 and 60 mm template, none at 30 mm.
            QCOMPARE(t.scalar("select count(*) from " + table + " where IsAdvertizing = 1").toInt(),
                     10);
            // Ten advertising elements cover the five 40 mm and five 60 mm templates.
            QCOMPARE(t.scalar("select count(*) from " + table
                              + " where IsAdvertizing = 1 and FormatHeight = 30")
                         .toInt(),
                     0);
        }
    }
}

// Each row pins one element by table and ID, together with its format number, code, geometry, text
// and advertising flag. The box order is X, Y, Width, Height, Scale, which differs from the order
// of the table's columns.
void TestProjectImages::storedTemplateElements_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("formatNumber");
    QTest::addColumn<int>("valueCode");
    QTest::addColumn<QList<int>>("box"); // X, Y, Width, Height, Scale
    QTest::addColumn<QVariant>("value"); // invalid: NULL; "logo": a picture
    QTest::addColumn<bool>("advertizing");

    // An invalid QVariant means the Value column must be NULL.
    const QVariant null;
    const QString m = QStringLiteral("MainTemplates"), t = QStringLiteral("TotalTemplates");
    // "Э-40/1" in full, and its total twin.
    QTest::newRow("Э-40/1 header")
        << m << 52 << 9 << 0 << QList<int>{0, 0, 0, 0, 0} << QVariant("Э-40/1") << false;
    QTest::newRow("Э-40/1 name") << m << 53 << 9 << 3 << QList<int>{0, 28, 47, 11, 6} << null
                                 << false;
    QTest::newRow("Э-40/1 barcode")
        << m << 54 << 9 << 121 << QList<int>{0, 10, 26, 17, 0} << QVariant(kLayout) << false;
    QTest::newRow("Э-40/1 text") << m << 55 << 9 << 77 << QList<int>{27, 22, 25, 4, 5}
                                 << QVariant("МАССА НЕТТО, КГ") << false;
    QTest::newRow("Э-40/1 weight")
        << m << 56 << 9 << 5 << QList<int>{28, 12, 25, 7, 10} << null << false;
    QTest::newRow("Э-40/1 logo") << m << 57 << 9 << 75 << QList<int>{49, 35, 5, 4, 0}
                                 << QVariant("logo") << false;
    QTest::newRow("Э-40/1 advertising")
        << m << 58 << 9 << 77 << QList<int>{0, 2, 54, 6, 5}
        << QVariant("реклама - 1 строка|реклама - 2 строка") << true;
    QTest::newRow("ИЭ-40/1 header")
        << t << 52 << 24 << 0 << QList<int>{0, 0, 0, 0, 0} << QVariant("ИЭ-40/1") << false;
    QTest::newRow("ИЭ-40/1 advertising")
        << t << 58 << 24 << 77 << QList<int>{0, 2, 54, 6, 5}
        << QVariant("реклама - 1 строка|реклама - 2 строка") << true;
    // The first and the last rows.
    QTest::newRow("Э-30/1 header")
        << m << 1 << 4 << 0 << QList<int>{0, 0, 0, 0, 0} << QVariant("Э-30/1") << false;
    QTest::newRow("Э-30/1 barcode")
        << m << 3 << 4 << 121 << QList<int>{0, 3, 26, 12, 0} << QVariant(kLayout) << false;
    QTest::newRow("ИЭ-30/1 weight")
        << t << 5 << 19 << 5 << QList<int>{29, 3, 25, 7, 10} << null << false;
    QTest::newRow("ИЭ-60/5 advertising")
        << t << 196 << 33 << 77 << QList<int>{0, 2, 54, 6, 5}
        << QVariant("реклама - 1 строка|реклама - 2 строка") << true;
    // Texts padded with blanks keep every blank.
    QTest::newRow("Э-30/3 weight text") << m << 16 << 6 << 77 << QList<int>{27, 9, 27, 2, 1}
                                        << QVariant("ВЕС                     КГ") << false;
    QTest::newRow("Э-30/3 price text") << m << 17 << 6 << 77 << QList<int>{27, 6, 27, 2, 1}
                                       << QVariant("ЦЕНА ЗА КГ              руб") << false;
    QTest::newRow("Э-30/5 sum text") << m << 42 << 8 << 77 << QList<int>{28, 3, 26, 3, 2}
                                     << QVariant("СУММА:                РУБ") << false;
    QTest::newRow("Э-40/4 price text") << m << 89 << 12 << 77 << QList<int>{0, 12, 26, 2, 1}
                                       << QVariant("цена за кг            руб") << false;
    QTest::newRow("Э-40/4 cost text") << m << 90 << 12 << 77 << QList<int>{0, 9, 27, 2, 1}
                                      << QVariant("СТОИМОСТЬ             РУБ") << false;
    // Frames, including the zero-height rule.
    QTest::newRow("Э-30/5 rule") << m << 46 << 8 << 76 << QList<int>{0, 14, 54, 0, 2} << null
                                 << false;
    QTest::newRow("Э-30/5 frame") << m << 51 << 8 << 76 << QList<int>{27, 2, 27, 6, 2} << null
                                  << false;
    // Three-line advertising and the larger 60 mm elements.
    QTest::newRow("Э-40/4 advertising")
        << m << 100 << 12 << 77 << QList<int>{0, 2, 54, 6, 1}
        << QVariant("реклама - 1 строка|реклама - 2 строка|реклама - 3 строка") << true;
    QTest::newRow("Э-60/1 ingredients")
        << m << 124 << 14 << 4 << QList<int>{0, 18, 54, 34, 1} << null << false;
    QTest::newRow("Э-60/4 logo") << m << 171 << 17 << 75 << QList<int>{49, 54, 5, 4, 0}
                                 << QVariant("logo") << false;
    QTest::newRow("Э-60/5 header")
        << m << 177 << 18 << 0 << QList<int>{0, 0, 0, 0, 0} << QVariant("Э-60/5") << false;
    QTest::newRow("Э-60/5 barcode")
        << m << 179 << 18 << 121 << QList<int>{0, 10, 26, 16, 0} << QVariant(kLayout) << false;
    QTest::newRow("Э-60/5 ruble") << m << 190 << 18 << 77 << QList<int>{50, 9, 5, 3, 3}
                                  << QVariant(" p") << false;
    QTest::newRow("Э-60/5 PLU") << m << 192 << 18 << 2 << QList<int>{12, 31, 13, 4, 5} << null
                                << false;
    QTest::newRow("Э-60/5 kg") << m << 194 << 18 << 77 << QList<int>{50, 22, 5, 3, 3}
                               << QVariant(" кг") << false;
    QTest::newRow("ИЭ-60/5 cost") << t << 185 << 33 << 9 << QList<int>{38, 9, 12, 5, 7} << null
                                  << false;
}

// Runs every case against the four images that share the stored templates. The design demos are
// left out because their rows differ.
void TestProjectImages::storedTemplateElements()
{
    QFETCH(QString, table);
    QFETCH(int, id);
    QFETCH(int, formatNumber);
    QFETCH(int, valueCode);
    QFETCH(QList<int>, box);
    QFETCH(QVariant, value);
    QFETCH(bool, advertizing);

    for (const QString &image : {QStringLiteral("Base"), QStringLiteral("BasePlus"),
                                 QStringLiteral("DevaDaruDudozev"), QStringLiteral("DemoBase")}) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        QSqlQuery q(t.db());
        q.prepare("select * from " + table + " where ID = ?");
        q.addBindValue(id);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value("FormatNumber").toInt(), formatNumber);
        // LabelID removes the total offset of 15. For example, format 24 for ИЭ-40/1 gives LabelID
        // 9.
        QCOMPARE(q.value("LabelID").toInt(), formatNumber > 18 ? formatNumber - 15 : formatNumber);
        QCOMPARE(q.value("ValueCode").toInt(), valueCode);
        const QList<int> actual = {q.value("X").toInt(), q.value("Y").toInt(),
                                   q.value("Width").toInt(), q.value("Height").toInt(),
                                   q.value("Scale").toInt()};
        QCOMPARE(actual, box);
        // DemoBase replaces the advertising text in its 60 mm templates with addresses. For rows
        // such as ИЭ-60/5 advertising, the text comparison is therefore skipped in that image
        // only.
        const bool demoAddress = image == QStringLiteral("DemoBase") && advertizing
                                 && q.value("FormatHeight").toInt() == 60;
        if (!value.isValid())
            QVERIFY(q.value("Value").isNull());
        else if (value.toString() == QStringLiteral("logo"))
            QCOMPARE(q.value("Value").toString().size(), 160);
        else if (!demoAddress)
            QCOMPARE(q.value("Value").toString(), value.toString());
        QCOMPARE(q.value("IsAdvertizing").toInt(), advertizing ? 1 : 0);
    }
}

// Every ValueCode 75 element must be a 5×4 element at scale 0 with a 160-character Value. Each
// character maps to a byte through ScaleCharTable, and clear bits count as black dots.
void TestProjectImages::logos()
{
    const ScaleCharTable russian;
    for (const QString &image : ProjectImageNames()) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        for (const QString &table :
             {QStringLiteral("MainTemplates"), QStringLiteral("TotalTemplates")}) {
            QSqlQuery q(t.db());
            QVERIFY(q.exec("select Value, Width, Height, Scale from " + table
                           + " where ValueCode = 75"));
            int logos = 0;
            while (q.next()) {
                ++logos;
                QCOMPARE(q.value(1).toInt(), 5);
                QCOMPARE(q.value(2).toInt(), 4);
                QCOMPARE(q.value(3).toInt(), 0);
                const QString picture = q.value(0).toString();
                // Rows of Width bytes, 8 dot rows per millimetre of Height.
                QCOMPARE(picture.size(), 5 * 8 * 4);
                int black = 0;
                for (QChar c : picture) {
                    // Byte() returning 0 means the character has no byte in the table, which the
                    // next line rejects.
                    const uint8_t byte = russian.Byte(c.unicode());
                    QVERIFY2(byte != 0, "every character stands for a non-zero Windows-1251 byte");
                    for (int bit = 0; bit < 8; ++bit)
                        black += ((byte >> bit) & 1) == 0;
                }
                // 160 bytes hold 1280 bits, so the bounds reject a nearly blank picture and a
                // nearly solid one.
                QVERIFY(black > 100 && black < 1000); // a picture, not a blank or a block
            }
            // Stored templates hold 10 logos per table, while the design demos hold 4 in main and
            // 1 in total.
            QCOMPARE(logos,
                     IsDesignDemo(image) ? (table == QStringLiteral("MainTemplates") ? 4 : 1) : 10);
        }
    }
}

void TestProjectImages::demoBasePrefixesAndAddresses()
{
    ProjectTestDb t(QStringLiteral("DemoBase"));
    ProjectTestDb base(QStringLiteral("Base"));
    QVERIFY(t.ok() && base.ok());
    // Ordered by Button, the barcodes of the five 60 mm templates carry these prefixes, and button
    // 5 holds 0 rather than NULL. Because all five become non-NULL, the final comparison expects
    // five fewer rows than Base with both columns NULL.
    const QMap<QString, QList<int>> prefixes = {{"MainTemplates", {20, 21, 22, 23, 0}},
                                                {"TotalTemplates", {25, 26, 27, 28, 0}}};
    for (const QString &table : prefixes.keys()) {
        QSqlQuery q(t.db());
        QVERIFY(q.exec("select Button, BarcodePrefix from " + table
                       + " where ValueCode = 121 and FormatHeight = 60 order by Button"));
        QList<int> actual;
        while (q.next()) {
            // NULL must not appear, even where the expected prefix is 0.
            QVERIFY(!q.value(1).isNull());
            actual << q.value(1).toInt();
        }
        QCOMPARE(actual, prefixes[table]);

        QSqlQuery a(t.db());
        QVERIFY(a.exec("select Value from " + table
                       + " where IsAdvertizing = 1 and FormatHeight = 60"));
        int addresses = 0;
        while (a.next()) {
            ++addresses;
            QVERIFY(!a.value(0).toString().contains(QStringLiteral("реклама")));
            QVERIFY(a.value(0).toString().contains('|'));
        }
        // One address per 60 mm template. Each address uses '|' to separate lines, as the
        // placeholders do.
        QCOMPARE(addresses, 5);
        QCOMPARE(t.scalar("select count(*) from " + table
                          + " where IsAdvertizing = 1 and Value like 'реклама - 1 строка|%'")
                     .toInt(),
                 5); // 40 mm keep the placeholders
        // Apart from prefixes and addresses, the template rows equal the empty image's.
        QCOMPARE(t.scalar("select count(*) from " + table
                          + " where BarcodePrefix is null and IsAdvertizing is null")
                     .toInt(),
                 base.scalar("select count(*) from " + table
                             + " where BarcodePrefix is null and IsAdvertizing is null")
                         .toInt()
                     - 5);
    }
}

// Row IDs run on from MainTemplates into TotalTemplates: 1..86 in main and 87..134 in total, so
// nextId is not reset between the tables. Every element must fit inside a 54 mm width and its
// format height, and its ValueCode must appear exactly once in Fields.
void TestProjectImages::designDemoTemplates()
{
    for (const QString &image :
         {QStringLiteral("DemoBasePlus"), QStringLiteral("DemoDevaDaruDudozev")}) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        int nextId = 1;
        for (const QString &table :
             {QStringLiteral("MainTemplates"), QStringLiteral("TotalTemplates")}) {
            const bool total = table == QStringLiteral("TotalTemplates");
            QSqlQuery q(t.db());
            QVERIFY(q.exec("select * from " + table));
            int rows = 0, headers = 0, formatNumber = 0;
            while (q.next()) {
                ++rows;
                QCOMPARE(q.value("ID").toInt(), nextId++); // running on from main into total
                QCOMPARE(q.value("LabelID").toInt(), q.value("FormatNumber").toInt());
                QVERIFY(q.value("X").toInt() + q.value("Width").toInt() <= 54);
                QVERIFY(q.value("Y").toInt() + q.value("Height").toInt()
                        <= q.value("FormatHeight").toInt());
                if (q.value("ValueCode").toInt() == 0) {
                    ++headers;
                    formatNumber = q.value("FormatNumber").toInt();
                    // Main headers get formats 4..8 and total headers 9..13. For example, the
                    // second total header is 8 + 2 = 10.
                    QCOMPARE(formatNumber, (total ? 8 : 3) + headers);
                    QCOMPARE(q.value("Button").toInt(), headers);
                    // Per button 1..5, the heights are 30, 40, 40, 60 and 60.
                    QCOMPARE(q.value("FormatHeight").toInt(),
                             QList<int>({30, 40, 40, 60, 60}).at(headers - 1));
                    QCOMPARE(
                        q.value("Value").toString(),
                        QStringLiteral("%1 этикетка %2")
                            .arg(total ? QStringLiteral("Итоговая") : QStringLiteral("Основная"))
                            .arg(headers));
                } else {
                    QCOMPARE(q.value("FormatNumber").toInt(), formatNumber);
                    QCOMPARE(
                        t.scalar(QStringLiteral("select count(*) from Fields where ValueCode = %1")
                                     .arg(q.value("ValueCode").toInt()))
                            .toInt(),
                        1);
                }
            }
            QCOMPARE(headers, 5);
            QCOMPARE(rows, total ? 48 : 86);
        }
    }
}

// DemoBase format 16 gives n = 12, which is height 60, button 3. Total format 32 minus 15 is 17,
// which is button 4. This matches its label settings 3 and 4. In the design demos, 5 and 11 are
// buttons 2 and 3.
void TestProjectImages::demoGoods_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("mainFormat");
    QTest::addColumn<int>("totalFormat");
    QTest::newRow("DemoBase") << "DemoBase" << 16 << 32;
    QTest::newRow("DemoBasePlus") << "DemoBasePlus" << 5 << 11;
    QTest::newRow("DemoDevaDaruDudozev") << "DemoDevaDaruDudozev" << 5 << 11;
}

void TestProjectImages::demoGoods()
{
    QFETCH(QString, image);
    QFETCH(int, mainFormat);
    QFETCH(int, totalFormat);
    ProjectTestDb t(image);
    QVERIFY(t.ok());
    // The goods' templates are the ones the label settings select.
    QCOMPARE(
        t.scalar(QStringLiteral(
                     "select Button from MainTemplates where ValueCode = 0 and FormatNumber = %1")
                     .arg(mainFormat))
            .toString(),
        t.scalar("select Value from Settings where Name = 'MainLabelButton'").toString());
    QCOMPARE(
        t.scalar(QStringLiteral(
                     "select Button from TotalTemplates where ValueCode = 0 and FormatNumber = %1")
                     .arg(totalFormat))
            .toString(),
        t.scalar("select Value from Settings where Name = 'TotalLabelButton'").toString());

    QSqlQuery q(t.db());
    QVERIFY(q.exec("select * from Goods"));
    QStringList prices;
    QList<int> shelfLives;
    int plu = 0;
    // Prices are text with a comma and two decimals, for example "318,00".
    const QRegularExpression price(QStringLiteral("^[0-9]+,[0-9]{2}$"));
    while (q.next()) {
        ++plu;
        // IDs, PLUs and codes run 1..7 in natural order.
        QCOMPARE(q.value("ID").toInt(), plu);
        QCOMPARE(q.value("PLU").toInt(), plu);
        QCOMPARE(q.value("Code").toString(), QString::number(plu));
        QVERIFY(price.match(q.value("Price").toString()).hasMatch());
        prices << q.value("Price").toString();
        // Goods.ShelfLife is a VARCHAR column, so it is read as text and converted. The values are
        // sorted to check that they range from 7 to 90.
        shelfLives << q.value("ShelfLife").toString().toInt();
        QCOMPARE(q.value("NameTextAlignmentID").toInt(), 1);
        QCOMPARE(q.value("BarcodePrefix").toInt(), 0);
        QCOMPARE(q.value("Barcode").toString(), QStringLiteral("0"));
        const QString name = q.value("Name").toString();
        QVERIFY(name.contains('|'));
        QCOMPARE(q.value("VisibleName").toString(), name.split('|').join(' '));
        QCOMPARE(q.value("VisibleIngredients").toString(),
                 q.value("Ingredients").toString().split('|').join(' '));
        QCOMPARE(q.value("MainLabelFormatNumber").toInt(), mainFormat);
        QCOMPARE(q.value("TotalLabelFormatNumber").toInt(), totalFormat);
    }
    QCOMPARE(plu, 7);
    QVERIFY(prices.contains(QStringLiteral("318,00")));
    QVERIFY(prices.contains(QStringLiteral("690,00")));
    std::sort(shelfLives.begin(), shelfLives.end());
    QCOMPARE(shelfLives.first(), 7);
    QCOMPARE(shelfLives.last(), 90);
}

// Inserts rows that name only some columns, into the scale image because it has the Scales table.
// The columns left out must take the schema defaults: 0 for the integer columns, '0' for Barcode
// and NULL for BasicUnit and BestBefore.
void TestProjectImages::goodsDefaultsForPartialRow()
{
    ProjectTestDb t(QStringLiteral("DevaDaruDudozev"));
    QVERIFY(t.ok());
    QSqlQuery q(t.db());
    q.prepare(
        "insert into Goods (ID, Code, PLU, Price, ShelfLife, Name, VisibleName, Ingredients, "
        "VisibleIngredients, NameTextAlignmentID, MainLabelFormatNumber, TotalLabelFormatNumber) "
        "values (12, '12', 12, '99,50', '', 'a|b', 'a b', '', '', 0, 9, 24)");
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
    QVERIFY(q.exec("select * from Goods where ID = 12") && q.next());
    for (const char *zero : {"TareWeight", "UnitWeight", "GoodsTypeID", "GoodsGroupCode",
                             "AdditionPercent", "BarcodePrefix"}) {
        QVERIFY2(!q.value(zero).isNull(), zero);
        QCOMPARE(q.value(zero).toInt(), 0);
    }
    QCOMPARE(q.value("Barcode").toString(), QStringLiteral("0"));
    QVERIFY(q.value("BasicUnit").isNull());
    QVERIFY(q.value("BestBefore").isNull());

    QVERIFY(q.exec("insert into Keypad (Key) values (99)"));
    QCOMPARE(t.scalar("select GoodsID from Keypad where Key = 99").toInt(), -1);
    QVERIFY(q.exec("insert into Settings (Name) values ('Extra')"));
    QCOMPARE(t.scalar("select Changed from Settings where Name = 'Extra'").toInt(), 0);
    QVERIFY(q.exec("insert into Scales (Name) values ('Весы 1')"));
    QCOMPARE(t.scalar("select Used from Scales").toInt(), 1);
    // ID and Number both default to 0, so their sum is 0.
    QCOMPARE(t.scalar("select ID + Number from Scales").toInt(), 0);
}

// Inserting an explicit NULL into any NOT NULL template column must fail. Inserting only an ID
// must then succeed, because every one of those columns has a default.
void TestProjectImages::requiredTemplateColumns()
{
    ProjectTestDb t(QStringLiteral("Base"));
    QVERIFY(t.ok());
    for (const char *column : {"FormatNumber", "PrintDirection", "ValueCode", "X", "Y", "Height",
                               "Width", "Scale", "LabelID"}) {
        QSqlQuery q(t.db());
        QVERIFY2(!q.exec(QStringLiteral("insert into MainTemplates (ID, %1) values (500, NULL)")
                             .arg(QLatin1String(column))),
                 column);
    }
    QSqlQuery q(t.db());
    QVERIFY(q.exec("insert into MainTemplates (ID) values (500)"));
    QVERIFY(q.exec("select FormatNumber, LabelID, IsAdvertizing, BarcodePrefix from MainTemplates "
                   "where ID = 500"));
    QVERIFY(q.next());
    // The defaults give 0 even for IsAdvertizing and BarcodePrefix, which hold NULL in the shipped
    // rows. A default applies only when the column is left out.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(q.value(i), QVariant(0));
    QVERIFY(!q.exec("insert into Settings (Name, Value) values (NULL, 'x')"));
    // Lock1 already exists, and Name is the primary key of Settings.
    QVERIFY(!q.exec("insert into Settings (Name, Value) values ('Lock1', 'x')")); // key
}

// Writes each editor .sdb image and opens it on its own named connection. It checks the language
// recorded in the image, the 10 labels, and a Project row that only the demo images have.
void TestProjectImages::editorLabelDatabases()
{
    QTemporaryDir dir;
    const QMap<QString, QString> languages = {{"LabelBaseRu", "ru"},
                                              {"LabelBaseEn", "en"},
                                              {"LabelDemoBaseRu", "ru"},
                                              {"LabelDemoBaseEn", "en"}};
    for (const QString &image : languages.keys()) {
        QCOMPARE(StoredImageResource(image), ":/images/" + image + ".sdb");
        const QString path = dir.filePath(image + ".sdb");
        QVERIFY(WriteStoredImage(image, path));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", image);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec("select Value from Info where Name = 'Language'") && q.next());
            QCOMPARE(q.value(0).toString(), languages[image]);
            QVERIFY(q.exec("select count(*) from Labels") && q.next());
            QCOMPARE(q.value(0).toInt(), 10);
            QVERIFY(q.exec("select count(*) from Info where Name = 'Project'") && q.next());
            QCOMPARE(q.value(0).toInt(), image.contains("Demo") ? 1 : 0);
            db.close();
        }
        QSqlDatabase::removeDatabase(image);
    }
}

void TestProjectImages::editorLabelFormats_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("english");
    QTest::newRow("LabelDataRu") << "LabelDataRu" << false;
    QTest::newRow("LabelDemoDataRu") << "LabelDemoDataRu" << false;
    QTest::newRow("LabelDataEn") << "LabelDataEn" << true;
    QTest::newRow("LabelDemoDataEn") << "LabelDemoDataEn" << true;
}

// Parses the .dat file as a run of records and compares each record with the next template row of
// DemoBasePlus, main table first and then total. Each record has a 4-byte number and a 2-byte body
// length. The 13-byte fixed body holds the format, direction, code, X, 2-byte Y, height, width,
// 2-byte scale and a 2-byte text length n, followed by n bytes of text.
void TestProjectImages::editorLabelFormats()
{
    QFETCH(QString, image);
    QFETCH(bool, english);
    QCOMPARE(StoredImageResource(image), ":/images/" + image + ".dat");
    const QByteArray data = StoredImageData(image);
    // More than 6 bytes means there is room for at least one record number and body length.
    QVERIFY(data.size() > 6);

    // Windows-1251 bytes back to text.
    const ScaleCharTable russian;
    // Inverts ScaleCharTable by scanning every UTF-16 unit downward. When several units map to one
    // byte, the lowest unit is written last and wins. Unit 0 is never tried.
    QHash<uint8_t, QChar> decode;
    for (int unit = 0xFFFF; unit > 0; --unit)
        if (russian.Byte(char16_t(unit)) != 0)
            decode[russian.Byte(char16_t(unit))] = QChar(unit);

    // Every record against the template rows of the demonstration project,
    // which the program reads them back into.
    ProjectTestDb t(QStringLiteral("DemoBasePlus"));
    QVERIFY(t.ok());
    QSqlQuery rows(t.db());
    QVERIFY(rows.exec(
        "select ID, FormatNumber, PrintDirection, ValueCode, X, Y, Height, Width, Scale, Value "
        "from MainTemplates union all "
        "select ID, FormatNumber, PrintDirection, ValueCode, X, Y, Height, Width, Scale, Value "
        "from TotalTemplates"));
    // Reads size bytes at the given offset as an unsigned little-endian number, so the bytes 01 00
    // give 1.
    auto u = [&](int at, int size) {
        quint32 v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | uint8_t(data[at + i]);
        return v;
    };
    int at = 0, records = 0;
    QStringList names;
    while (at < data.size()) {
        QVERIFY(rows.next());
        ++records;
        // The record number must count from 1 and equal the row ID. This works because the demo
        // IDs run without a break across both tables.
        QCOMPARE(u(at, 4), quint32(records));
        QCOMPARE(int(u(at, 4)), rows.value(0).toInt());
        const int bodyLength = int(u(at + 4, 2));
        const int body = at + 6;
        const int n = int(u(body + 11, 2));
        QCOMPARE(bodyLength, 13 + n);
        // The body must lie inside the file before its bytes are read.
        QVERIFY(body + bodyLength <= data.size());
        QCOMPARE(int(u(body, 2)), rows.value(1).toInt());
        QCOMPARE(int(u(body + 2, 1)), rows.value(2).toInt());
        QCOMPARE(int(u(body + 3, 1)), rows.value(3).toInt());
        QCOMPARE(int(u(body + 4, 1)), rows.value(4).toInt());
        QCOMPARE(int(u(body + 5, 2)), rows.value(5).toInt());
        QCOMPARE(int(u(body + 7, 1)), rows.value(6).toInt());
        QCOMPARE(int(u(body + 8, 1)), rows.value(7).toInt());
        QCOMPARE(int(u(body + 9, 2)), rows.value(8).toInt());
        QString value;
        for (int i = 0; i < n; ++i)
            value += decode.value(uint8_t(data[body + 13 + i]));
        const int code = rows.value(3).toInt();
        if (code == 0)
            names << value;
        // The English files replace the fixed texts of code 77, so those texts are only required
        // to be ASCII. Every other text must match the row exactly.
        if (english && code == 77) {
            for (QChar c : value)
                QVERIFY2(c.unicode() < 128, qPrintable(value));
        } else {
            QCOMPARE(value, rows.value(9).toString());
        }
        // The next record starts right after this body, and the loop ends when the offset reaches
        // the end of the data.
        at = body + bodyLength;
    }
    QVERIFY(!rows.next());
    // 86 main rows plus 48 total rows.
    QCOMPARE(records, 134);
    QCOMPARE(names,
             (QStringList{"Основная этикетка 1", "Основная этикетка 2", "Основная этикетка 3",
                          "Основная этикетка 4", "Основная этикетка 5", "Итоговая этикетка 1",
                          "Итоговая этикетка 2", "Итоговая этикетка 3", "Итоговая этикетка 4",
                          "Итоговая этикетка 5"}));
}

// Generates main() with a QCoreApplication. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestProjectImages)
#include "TestProjectImages.moc"
