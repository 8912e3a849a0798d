/*
 * Tests reading and writing settings, the System table's Software row, the stored edition, Goods
 * PLU counts, creating the Scales table, and compacting project files. Most slots open a throwaway
 * database built from a stored image through ProjectTestDb and check results with direct queries.
 * The compaction slots instead write an image into a temporary directory, change it through
 * DamagedProject::Sql or a separate connection, and then check the returned error text, the file's
 * size and inode, and which files remain. The last slot also sets a notes folder, since compaction
 * requests are checked through it, and clears it again afterwards.
 */
#include "DamagedProject.h"
#include "ProjectTestDb.h"

#include "project/ProjectCompaction.h"
#include "project/ProjectNotesFolder.h"
#include "project/ProjectSchema.h"
#include "project/ProjectSettings.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QtTest>

#include <sys/stat.h>

class TestProjectSettings : public QObject
{
    Q_OBJECT

private slots:
    void readSetting_data();
    void readSetting();
    void writeSetting();
    void writeSettingNeverCreatesRows();
    void writeSettingBindsValues();
    void softwareRow();
    void softwareEdition_data();
    void softwareEdition();
    void goodsCounts();
    void ensureScalesTable();
    void compactionKeepsContentAndReplacesFile_data();
    void compactionKeepsContentAndReplacesFile();
    void compactionErrors();
    void damagedProjectIsNotCompacted_data();
    void damagedProjectIsNotCompacted();
    void leftoverCompactionCopiesAreRemoved();
    void compactionOnlyWhenItPays_data();
    void compactionOnlyWhenItPays();
};

void TestProjectSettings::readSetting_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Base stores 30 under MainLabelSize.
    QTest::newRow("stored value") << "Base"
                                  << "MainLabelSize"
                                  << "30";
    // A row whose value is NULL gives the default, just as a missing row does.
    QTest::newRow("NULL value gives default") << "Base"
                                              << "SettingsText"
                                              << "def";
    // BasePlus has no HideGoodsFormatWindow row at all, while the integration image below has one
    // holding 0.
    QTest::newRow("missing row gives default") << "BasePlus"
                                               << "HideGoodsFormatWindow"
                                               << "def";
    QTest::newRow("present in integration") << "DevaDaruDudozev"
                                            << "HideGoodsFormatWindow"
                                            << "0";
    // The lower-case name finds no row, so lookup is case-sensitive.
    QTest::newRow("names are exact") << "Base"
                                     << "mainlabelsize"
                                     << "def";
}

void TestProjectSettings::readSetting()
{
    QFETCH(QString, image);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // Opens a copy of the named image; ok() is false when that failed, and every slot stops there.
    ProjectTestDb t(image);
    QVERIFY(t.ok());
    QCOMPARE(ReadSetting(t.db(), name, QStringLiteral("def")), expected);
}

void TestProjectSettings::writeSetting()
{
    ProjectTestDb t(QStringLiteral("DevaDaruDudozev"));
    QVERIFY(t.ok());
    // A write without the fourth argument leaves Changed NULL.
    QVERIFY(WriteSetting(t.db(), QStringLiteral("KeysQuantity"), QStringLiteral("64")));
    QCOMPARE(ReadSetting(t.db(), QStringLiteral("KeysQuantity"), "8"), QStringLiteral("64"));
    QVERIFY(t.scalar("select Changed from Settings where Name = 'KeysQuantity'").isNull());

    // A true fourth argument sets Changed to 1 on that row.
    QVERIFY(WriteSetting(t.db(), QStringLiteral("OptionFreePrice"), QStringLiteral("1"), true));
    QCOMPARE(t.scalar("select Changed from Settings where Name = 'OptionFreePrice'").toInt(), 1);
    // A later write without the flag leaves Changed alone.
    QVERIFY(WriteSetting(t.db(), QStringLiteral("OptionFreePrice"), QStringLiteral("0"), false));
    QCOMPARE(t.scalar("select Changed from Settings where Name = 'OptionFreePrice'").toInt(), 1);
    QCOMPARE(ReadSetting(t.db(), QStringLiteral("OptionFreePrice"), "x"), QStringLiteral("0"));
    // Only the named row changes.
    QCOMPARE(t.scalar("select count(*) from Settings where Changed = 1").toInt(), 1);

    // Empty text is stored as empty text, not as NULL.
    QVERIFY(WriteSetting(t.db(), QStringLiteral("SettingsText"), QStringLiteral("")));
    // The empty text comes back as the empty string rather than "def", which shows it was not
    // stored as NULL (compare the NULL row in readSetting).
    QCOMPARE(ReadSetting(t.db(), QStringLiteral("SettingsText"), "def"), QString());
}

void TestProjectSettings::writeSettingNeverCreatesRows()
{
    ProjectTestDb t(QStringLiteral("Base"));
    QVERIFY(t.ok());
    const int before = t.scalar("select count(*) from Settings").toInt();
    // HideGoodsFormatWindow has no row in Base: the write fails, the row count stays the same, and
    // reading still gives the default.
    QVERIFY(
        !WriteSetting(t.db(), QStringLiteral("HideGoodsFormatWindow"), QStringLiteral("1"), true));
    QCOMPARE(t.scalar("select count(*) from Settings").toInt(), before);
    QCOMPARE(ReadSetting(t.db(), QStringLiteral("HideGoodsFormatWindow"), "0"),
             QStringLiteral("0"));
}

void TestProjectSettings::writeSettingBindsValues()
{
    ProjectTestDb t(QStringLiteral("Base"));
    QVERIFY(t.ok());
    // Text holding a quote, a where clause, a statement and a comment marker; stored and read back
    // verbatim, it shows the value is bound rather than pasted into the SQL.
    const QString hostile = QStringLiteral("1' where 1=1; drop table Goods; --");
    QVERIFY(WriteSetting(t.db(), QStringLiteral("SettingsText"), hostile));
    QCOMPARE(ReadSetting(t.db(), QStringLiteral("SettingsText"), ""), hostile);
    // Lock1 keeps its value, so no other row was touched, and Goods still exists.
    QCOMPARE(ReadSetting(t.db(), QStringLiteral("Lock1"), ""), QStringLiteral("1"));
    QVERIFY(t.db().tables().contains(QStringLiteral("Goods")));
    // The name is bound too: the quoted condition matches no row, so the default comes back.
    QCOMPARE(ReadSetting(t.db(), QStringLiteral("x' or '1'='1"), "def"), QStringLiteral("def"));
}

void TestProjectSettings::softwareRow()
{
    ProjectTestDb t(QStringLiteral("Base"));
    QVERIFY(t.ok());
    // Base has no Software row: the first call inserts one, the second updates it, so the count
    // stays at 1.
    QVERIFY(t.scalar("select count(*) from System where Name = 'Software'").toInt() == 0);
    QVERIFY(WriteSoftwareRow(t.db(), 0));
    QCOMPARE(t.scalar("select Value from System where Name = 'Software'").toString(),
             QStringLiteral("0"));
    QVERIFY(WriteSoftwareRow(t.db(), 2));
    QCOMPARE(t.scalar("select count(*) from System where Name = 'Software'").toInt(), 1);
    QCOMPARE(t.scalar("select Value from System where Name = 'Software'").toString(),
             QStringLiteral("2"));
    // Afterwards System holds just BaseVersion and Software.
    QCOMPARE(t.scalar("select count(*) from System").toInt(), 2);
    QCOMPARE(t.scalar("select Value from System where Name = 'BaseVersion'").toString(),
             QStringLiteral("1"));

    ProjectTestDb plus(QStringLiteral("DemoBasePlus"));
    QVERIFY(plus.ok());
    // DemoBasePlus already has both rows, so writing edition 1 adds nothing.
    QVERIFY(WriteSoftwareRow(plus.db(), 1));
    QCOMPARE(plus.scalar("select count(*) from System").toInt(), 2);
}

void TestProjectSettings::softwareEdition_data()
{
    QTest::addColumn<QString>("image");
    // An invalid QVariant leaves the image's Software row as it was.
    QTest::addColumn<QVariant>("stored"); // invalid: leave the image's row
    QTest::addColumn<int>("edition");
    // A file without a Software row reads as edition 0.
    QTest::newRow("plain file has no row") << "Base" << QVariant() << 0;
    QTest::newRow("design") << "DemoBasePlus" << QVariant() << 1;
    QTest::newRow("integration") << "DevaDaruDudozev" << QVariant() << 2;
    // Text that is no number, and empty text, both give -1, while any other number comes back as
    // it is, e.g. "7" gives 7.
    QTest::newRow("not a number") << "BasePlus" << QVariant("x1") << -1;
    QTest::newRow("empty text") << "BasePlus" << QVariant("") << -1;
    QTest::newRow("other number") << "BasePlus" << QVariant("7") << 7;
}

void TestProjectSettings::softwareEdition()
{
    QFETCH(QString, image);
    QFETCH(QVariant, stored);
    QFETCH(int, edition);
    ProjectTestDb t(image);
    QVERIFY(t.ok());
    if (stored.isValid()) {
        QSqlQuery q(t.db());
        // A bound update, so the row receives exactly the stored text, empty text included.
        q.prepare("update System set Value = ? where Name = 'Software'");
        q.addBindValue(stored);
        QVERIFY(q.exec());
    }
    QCOMPARE(ReadSoftwareEdition(t.db()), edition);
}

void TestProjectSettings::goodsCounts()
{
    ProjectTestDb empty(QStringLiteral("Base"));
    QVERIFY(empty.ok());
    // With no goods both the highest PLU and the count are 0.
    QCOMPARE(MaxGoodsPlu(empty.db()), 0);
    QCOMPARE(CountGoodsWithPlu(empty.db(), 1), 0);

    ProjectTestDb demo(QStringLiteral("DemoBase"));
    QVERIFY(demo.ok());
    QCOMPARE(MaxGoodsPlu(demo.db()), 7);
    QCOMPARE(CountGoodsWithPlu(demo.db(), 3), 1);
    QCOMPARE(CountGoodsWithPlu(demo.db(), 8), 0);
    QSqlQuery q(demo.db());
    // A second item with PLU 3 makes the count 2, and 12345 becomes the new highest PLU.
    QVERIFY(q.exec("insert into Goods (ID, PLU) values (900, 3)"));
    QVERIFY(q.exec("insert into Goods (ID, PLU) values (901, 12345)"));
    QCOMPARE(CountGoodsWithPlu(demo.db(), 3), 2);
    QCOMPARE(MaxGoodsPlu(demo.db()), 12345);
}

void TestProjectSettings::ensureScalesTable()
{
    // A known table name gives its CREATE statement; an unknown one gives empty text.
    QVERIFY(TableDefinitionSql(QStringLiteral("Scales")).startsWith("CREATE TABLE Scales ("));
    QVERIFY(TableDefinitionSql(QStringLiteral("Nothing")).isEmpty());

    ProjectTestDb reference(QStringLiteral("DevaDaruDudozev"));
    QVERIFY(reference.ok());
    // The Scales definition from the integration image is the text the created tables must match.
    const QString definition =
        reference.scalar("select sql from sqlite_master where name = 'Scales'").toString();

    // Neither image has Scales: the call creates it with the same stored SQL, leaves it empty, and
    // a second call succeeds on the existing table.
    for (const QString &image : {QStringLiteral("Base"), QStringLiteral("DemoBasePlus")}) {
        ProjectTestDb t(image);
        QVERIFY(t.ok());
        QVERIFY(!t.db().tables().contains(QStringLiteral("Scales")));
        QString error;
        QVERIFY2(EnsureScalesTable(t.db(), &error), qPrintable(error));
        QVERIFY(t.db().tables().contains(QStringLiteral("Scales")));
        QCOMPARE(t.scalar("select sql from sqlite_master where name = 'Scales'").toString(),
                 definition);
        QCOMPARE(t.scalar("select count(*) from Scales").toInt(), 0);
        QVERIFY(EnsureScalesTable(t.db())); // a second call leaves it
    }
    // An existing table and its rows are kept.
    QSqlQuery q(reference.db());
    // An existing table and its row survive another call.
    QVERIFY(q.exec("insert into Scales (ID, Name, Connection) values (1, 'A', '127.0.0.1:5001')"));
    QVERIFY(EnsureScalesTable(reference.db()));
    QCOMPARE(reference.scalar("select count(*) from Scales").toInt(), 1);
}

void TestProjectSettings::compactionKeepsContentAndReplacesFile_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain folder") << QString();
    // The engine is handed the file as a URI.
    QTest::newRow("folder named like a URI") << QStringLiteral("Данные 100% #1?mode=ro&x=%41");
}

void TestProjectSettings::compactionKeepsContentAndReplacesFile()
{
    QFETCH(QString, folderName);
    QTemporaryDir top;
    QVERIFY(folderName.isEmpty() || QDir(top.path()).mkdir(folderName));
    const QDir dir(top.filePath(folderName));
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path));
    {
        // A separate named connection, closed and removed before compaction so no handle stays
        // open on the file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "grow");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("create table Junk (Data TEXT)"));
        // 200 rows of 2,000 characters each, then dropped, leave free pages for compaction to give
        // back; the two changes that follow must survive it.
        for (int i = 0; i < 200; ++i)
            QVERIFY(q.exec("insert into Junk values (printf('%.2000c', 'x'))"));
        QVERIFY(q.exec("drop table Junk"));
        QVERIFY(q.exec("update Goods set Price = '1,00' where ID = 2"));
        QVERIFY(q.exec("insert into Scales (ID, Name, Connection) values (1, 'Весы', 'COM3')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("grow");
    const qint64 before = QFileInfo(path).size();
    // The inode is noted before compaction to show later that the file was replaced.
    const ino_t inodeBefore = [&] {
        struct stat s;
        ::stat(QFile::encodeName(path).constData(), &s);
        return s.st_ino;
    }();

    // An empty string means the compaction succeeded.
    QCOMPARE(CompactProjectDatabase(path), QString());

    QVERIFY(QFileInfo(path).size() < before);
    struct stat s;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &s), 0);
    QVERIFY(s.st_ino != inodeBefore); // replaced, not rewritten in place
    // Only Data.mdb remains: neither the copy nor any journal is left behind.
    QCOMPARE(dir.entryList(QDir::Files), QStringList{QStringLiteral("Data.mdb")});
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "check");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("select Price from Goods where ID = 2") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1,00"));
        QVERIFY(q.exec("select Name from Scales") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Весы"));
        QVERIFY(q.exec("select count(*) from MainTemplates") && q.next());
        // All 86 MainTemplates rows of the demo image survive the copy.
        QCOMPARE(q.value(0).toInt(), 86);
        QVERIFY(!db.tables().contains(QStringLiteral("Junk")));
        db.close();
    }
    QSqlDatabase::removeDatabase("check");
}

void TestProjectSettings::compactionErrors()
{
    QTemporaryDir dir;
    // A missing file is reported and not created.
    const QString missing = dir.filePath(QStringLiteral("Data.mdb"));
    // A missing file gives an error and is not created.
    QVERIFY(!CompactProjectDatabase(missing).isEmpty());
    QVERIFY(!QFileInfo::exists(missing));

    // A file that is no database is reported and left untouched.
    const QString text = dir.filePath(QStringLiteral("notes.mdb"));
    QFile f(text);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("this is not a database, just some text that is long enough to matter");
    f.close();
    // Text that is no database gives an error and keeps its content.
    QVERIFY(!CompactProjectDatabase(text).isEmpty());
    QFile back(text);
    QVERIFY(back.open(QIODevice::ReadOnly));
    QVERIFY(back.readAll().startsWith("this is not a database"));
    // No temporary file stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.mdb")});
}

void TestProjectSettings::damagedProjectIsNotCompacted_data()
{
    QTest::addColumn<ProjectDamage>("damage");
    QTest::newRow("cut short by 100 bytes") << ProjectDamage::CutShort100;
    QTest::newRow("cut short by 1000 bytes") << ProjectDamage::CutShort1000;
    QTest::newRow("cut short by 3000 bytes") << ProjectDamage::CutShort3000;
    QTest::newRow("Goods page overwritten") << ProjectDamage::GoodsPageOverwritten;
    QTest::newRow("index pointing nowhere") << ProjectDamage::IndexPointsNowhere;
    QTest::newRow("Settings index stale") << ProjectDamage::SettingsIndexStale;
    QTest::newRow("MainTemplates index stale") << ProjectDamage::MainTemplatesIndexStale;
}

void TestProjectSettings::damagedProjectIsNotCompacted()
{
    QFETCH(ProjectDamage, damage);
    QTemporaryDir dir;
    const QString intact = dir.filePath(QStringLiteral("intact.mdb"));
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), intact));
    QVERIFY(DamagedProject::Make(intact, path, damage));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // A copy would look like a fresh file and carry the damage on.
    const QString error = CompactProjectDatabase(path);
    // The error names the damage, the bytes stay exactly as read, and no copy is left in the
    // folder.
    QVERIFY2(error.contains(QStringLiteral("malformed")), qPrintable(error));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             QStringList({QStringLiteral("Data.mdb"), QStringLiteral("intact.mdb")}));
}

void TestProjectSettings::leftoverCompactionCopiesAreRemoved()
{
    // What killed compactions leave: the copy and its journal.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("Base"), path));
    // The removed names are "mdb" plus six characters, alone or with "-journal" or "-wal"; each
    // kept name differs in length or suffix, e.g. "mdbshort" has five characters after "mdb".
    const QStringList leftovers{"mdbAb12Cd", "mdbAb12Cd-journal", "mdbzz9999", "mdbQ1w2E3-wal"};
    const QStringList kept{"Data.mdb", "Log.txt",       "mdb",
                           "mdbshort", "mdbAb12Cd.bak", "mdbAb12Cd-journal2"};
    // mid(1) skips Data.mdb, which already holds the image.
    for (const QString &name : leftovers + kept.mid(1)) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    // Compaction succeeds, and afterwards only the kept names remain, in name order.
    QCOMPARE(CompactProjectDatabase(path), QString());
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
}

void TestProjectSettings::compactionOnlyWhenItPays_data()
{
    // Each row is 2,000 bytes: 2 rows free only a page or two, while 40 rows free about 80,000
    // bytes, half the file.
    QTest::addColumn<int>("junkRows"); // rows of 2,000 bytes written, then dropped
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("pays");
    QTest::newRow("as written") << 0 << "" << false;
    QTest::newRow("a page or two free") << 2 << "" << false;
    QTest::newRow("half the file free") << 40 << "" << true;
    QTest::newRow("an import asked for it") << 0 << "requested" << true;
    QTest::newRow("a write cut short left its journal") << 0 << "journal" << true;
    QTest::newRow("no database") << 0 << "text" << true;
}

// Compaction copies the whole file: it runs when it gives back a quarter of
// it, after an import, or when only a read-write open can roll back a
// journal; never for a file as written.
void TestProjectSettings::compactionOnlyWhenItPays()
{
    QFETCH(int, junkRows);
    QFETCH(QString, extra);
    QFETCH(bool, pays);
    QTemporaryDir dir;
    QTemporaryDir notes;
    // Compaction requests are checked through the notes folder, so one is set for this slot and
    // cleared at its end.
    SetProjectNotesFolder(notes.path());
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path));
    if (junkRows > 0) {
        QStringList sql{QStringLiteral("create table Junk (Data TEXT)")};
        for (int i = 0; i < junkRows; ++i)
            sql << QStringLiteral("insert into Junk values (printf('%.2000c', 'x'))");
        sql << QStringLiteral("drop table Junk");
        QVERIFY(DamagedProject::Sql(path, sql));
    }
    // Marks the file as asked for; CompactionRequested must then report it.
    if (extra == QLatin1String("requested"))
        RequestCompaction(path);
    // The journal case writes 512 bytes beside the database, while the text case overwrites the
    // database itself so it is no database.
    QFile side(extra == QLatin1String("journal") ? path + QStringLiteral("-journal") : path);
    if (extra == QLatin1String("journal") || extra == QLatin1String("text")) {
        QVERIFY(side.open(QIODevice::WriteOnly));
        side.write(QByteArray(512, 'x'));
        side.close();
    }
    QCOMPARE(CompactionPays(path), pays);
    QCOMPARE(CompactionRequested(path), extra == QLatin1String("requested"));
    // Only rows whose file is still a database without a journal are compacted here; afterwards it
    // neither pays nor stays requested.
    if (extra.isEmpty() || extra == QLatin1String("requested")) {
        // Done once, it does not pay again: the request is spent, the pages given back.
        QCOMPARE(CompactProjectDatabase(path), QString());
        QVERIFY(!CompactionPays(path));
        QVERIFY(!CompactionRequested(path));
    }
    SetProjectNotesFolder(QString());
}

QTEST_GUILESS_MAIN(TestProjectSettings)
#include "TestProjectSettings.moc"
