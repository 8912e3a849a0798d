/*
 * Unit tests for ScalesTable and for the IP and port text checks, each run against a fresh SQLite
 * copy of a stored project image. init writes the image into the temporary folder, opens it under
 * the connection name "scales" and empties the Scales table, so each test starts with no rows and
 * its first saved row gets id 1. cleanup closes and removes that connection before the next init
 * adds it again. Each test builds its own ScalesTable on the shared m_db and checks what reads
 * back: names given to unnamed rows, state texts, the Used flag, ids after edits, merges and
 * deletes, and the error path when a column is gone.
 */
#include "project/ProjectImages.h"
#include "scales/ScaleConnection.h"
#include "scales/ScalesTable.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The rows an upload serves, or -1 when the table cannot be read.
int UsedCount(const ScalesTable &table)
{
    QVector<ScaleRow> rows;
    // The true argument keeps only rows whose Used reads as set, as usedIsAnyNonZeroValue shows
    // with its two-versus-one count. A failed read maps to -1, so an unreadable table can never
    // pass for a table with zero used rows.
    return table.ReadRows(rows, true) ? int(rows.size()) : -1;
}

} // namespace

class TestScalesList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void validIp_data();
    void validIp();
    void validPort_data();
    void validPort();
    void savedRowsFollowThePanelRules();
    void editingGivesNewIdAndKeepsUsed();
    void duplicatesCompareTheTextAsTyped();
    void offlineCheckKeepsNumber();
    void mergeMarksRowsAndAddsNewScalesOnce();
    void deleteRemovesOnlyTheGivenRows();
    void usedIsAnyNonZeroValue_data();
    void usedIsAnyNonZeroValue();
    void unreadableTableIsAnError_data();
    void unreadableTableIsAnError();

private:
    // One folder for the whole test object; each init writes Data.mdb at the same path in it
    // again, so no test sees rows left by another.
    QTemporaryDir m_dir;
    // Holds the "scales" connection between init and cleanup; every test's ScalesTable is built on
    // it.
    QSqlDatabase m_db;
};

void TestScalesList::init()
{
    const QString path = m_dir.filePath(QStringLiteral("Data.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DevaDaruDudozev"), path));
    // The connection name is fixed, so cleanup must remove it before the next init adds it again,
    // or Qt would replace a connection that is still open.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("scales"));
    m_db.setDatabaseName(path);
    QVERIFY(m_db.open());
    QSqlQuery query(m_db);
    // Emptying the table is what makes the ids in the tests start at 1 and the row counts exact.
    QVERIFY(query.exec(QStringLiteral("delete from Scales")));
}

void TestScalesList::cleanup()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("scales"));
}

void TestScalesList::validIp_data()
{
    // Only ASCII digits in exactly four dot-separated parts pass: blanks, tabs, signs and other
    // scripts' digits fail even where a lenient number parser would take them.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("three parts") << "1.2.3" << false;
    QTest::newRow("five parts") << "1.2.3.4.5" << false;
    QTest::newRow("octet 256") << "256.1.1.1" << false;
    QTest::newRow("leading dot") << ".1.2.3" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("empty part") << "1..2.3" << false;
    QTest::newRow("trailing dot") << "1.2.3." << false;
    QTest::newRow("negative part") << "1.2.3.-1" << false;
    QTest::newRow("letter") << "1.2.x.4" << false;
    QTest::newRow("blank after") << "127.0.0.1 " << false;
    QTest::newRow("blank before an octet") << "127.0. 0.1" << false;
    QTest::newRow("tab inside") << "127.0\t.0.1" << false;
    QTest::newRow("plus sign") << "127.+0.0.1" << false;
    QTest::newRow("Arabic-Indic digit") << QString::fromUtf8("127.0.0.\u0661") << false;
    QTest::newRow("zeros") << "0.0.0.0" << true;
    // Leading zeros are accepted; each part only has to stay within 0 to 255, and "top" is the
    // edge that still passes.
    QTest::newRow("leading zeros") << "192.168.001.020" << true;
    QTest::newRow("top") << "255.255.255.255" << true;
}

void TestScalesList::validIp()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidIp(text), valid);
}

void TestScalesList::validPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("port");
    // The port range is 0 to 65535 inclusive: 0 passes and 65536 fails; "05001" parses to 5001.
    QTest::newRow("top") << "65535" << true << 65535;
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "05001" << true << 5001;
    QTest::newRow("above top") << "65536" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("letters") << "50a" << false << 0;
}

void TestScalesList::validPort()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, port);
    // Starts at -1 so a call that reports success without writing the value would fail the
    // compare; the value is only checked when the text is valid.
    int parsed = -1;
    QCOMPARE(ParsePortText(text, &parsed), valid);
    if (valid)
        QCOMPARE(parsed, port);
}

// Two rows added with id -1: the unnamed one is named "Весы-" plus its number (0 gives "Весы-0"),
// and in these two rows number 0 comes back "Не в сети" while 77 comes back "В сети". New rows are
// used, so both count for an upload.
void TestScalesList::savedRowsFollowThePanelRules()
{
    ScalesTable table(m_db);
    QVERIFY(table.SavePanel(-1, QString(), QStringLiteral("127.0.0.1:1"), 0) >= 0);
    QVERIFY(table.SavePanel(-1, QStringLiteral("Склад"), QStringLiteral("COM3"), 77) >= 0);
    const QVector<ScaleRow> rows = table.Rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].id, 1);
    QCOMPARE(rows[0].name, QStringLiteral("Весы-0"));
    QCOMPARE(rows[0].number, 0);
    QCOMPARE(rows[0].state, QStringLiteral("Не в сети"));
    QVERIFY(rows[0].used);
    QCOMPARE(rows[1].id, 2);
    QCOMPARE(rows[1].name, QStringLiteral("Склад"));
    QCOMPARE(rows[1].number, 77);
    QCOMPARE(rows[1].state, QStringLiteral("В сети"));
    QCOMPARE(UsedCount(table), 2);
}

// Editing row 1 returns the id it was given, yet the row reads back with id 3, one past the two
// ids then present, still first in Rows. Its cleared Used survives the edit, and number 0 renames
// it "Весы-0", so only row 2 counts for an upload.
void TestScalesList::editingGivesNewIdAndKeepsUsed()
{
    ScalesTable table(m_db);
    const qint64 first = table.SavePanel(-1, QString(), QStringLiteral("10.0.0.1:5001"), 5);
    table.SavePanel(-1, QString(), QStringLiteral("10.0.0.2:5001"), 6);
    QVERIFY(table.SetUsed(first, false));
    QCOMPARE(table.SavePanel(first, QString(), QStringLiteral("10.0.0.9:5001"), 0), first);
    const QVector<ScaleRow> rows = table.Rows();
    QCOMPARE(rows[0].id, 3);
    QCOMPARE(rows[0].connection, QStringLiteral("10.0.0.9:5001"));
    QCOMPARE(rows[0].name, QStringLiteral("Весы-0"));
    QCOMPARE(rows[0].state, QStringLiteral("Не в сети"));
    QVERIFY(!rows[0].used);
    QCOMPARE(UsedCount(table), 1);
}

void TestScalesList::duplicatesCompareTheTextAsTyped()
{
    ScalesTable table(m_db);
    // EthernetConnection joins address and port with a colon; ConnectionExists compares that text
    // exactly, so the zero-padded spelling of the same address is not a duplicate.
    table.SavePanel(-1, QString(),
                    EthernetConnection(QStringLiteral("192.168.1.20"), QStringLiteral("5001")), 0);
    QVERIFY(table.ConnectionExists(QStringLiteral("192.168.1.20:5001")));
    QVERIFY(!table.ConnectionExists(QStringLiteral("192.168.001.020:5001")));
}

void TestScalesList::offlineCheckKeepsNumber()
{
    ScalesTable table(m_db);
    const qint64 row = table.SavePanel(-1, QString(), QStringLiteral("COM2"), 42);
    // An offline check keeps the last known number (42) and only changes the state; an online
    // check replaces it with the number read (43).
    QVERIFY(table.SetCheckResult(row, false, 0));
    QCOMPARE(table.Rows()[0].number, 42);
    QCOMPARE(table.Rows()[0].state, QStringLiteral("Не в сети"));
    QVERIFY(table.SetCheckResult(row, true, 43));
    QCOMPARE(table.Rows()[0].number, 43);
    QCOMPARE(table.Rows()[0].state, QStringLiteral("В сети"));
}

void TestScalesList::mergeMarksRowsAndAddsNewScalesOnce()
{
    ScalesTable table(m_db);
    table.SavePanel(-1, QStringLiteral("Старые"), QStringLiteral("10.0.0.5:5001"), 9);
    QVERIFY(table.MergeFound({{QStringLiteral("10.0.0.7:5002"), QStringLiteral("123")},
                              {QStringLiteral("10.0.0.5:5001"), QStringLiteral("9")},
                              {QStringLiteral("10.0.0.7:5002"), QStringLiteral("123")},
                              {QStringLiteral("COM4"), QStringLiteral("x")}}));
    const QVector<ScaleRow> rows = table.Rows();
    QCOMPARE(rows.size(), 3);
    for (const ScaleRow &row : rows)
        QCOMPARE(row.state, QStringLiteral("..."));
    QCOMPARE(rows[0].name, QStringLiteral("Старые"));
    QCOMPARE(rows[1].id, 2);
    QCOMPARE(rows[1].name, QStringLiteral("Весы-123"));
    QCOMPARE(rows[1].number, 123);
    QVERIFY(rows[1].used);
    QCOMPARE(rows[2].id, 3);
    QCOMPARE(rows[2].connection, QStringLiteral("COM4"));
    QCOMPARE(rows[2].number, 0);
}

void TestScalesList::deleteRemovesOnlyTheGivenRows()
{
    ScalesTable table(m_db);
    const qint64 a = table.SavePanel(-1, QStringLiteral("a"), QStringLiteral("COM1"), 0);
    table.SavePanel(-1, QStringLiteral("b"), QStringLiteral("COM2"), 0);
    const qint64 c = table.SavePanel(-1, QStringLiteral("c"), QStringLiteral("COM3"), 0);
    QVERIFY(table.Delete({a, c}));
    QCOMPARE(table.Rows().size(), 1);
    QCOMPARE(table.Rows()[0].name, QStringLiteral("b"));
    // MaxId reads the highest remaining id, 2 here after deleting ids 1 and 3, not a running
    // counter.
    QCOMPARE(table.MaxId(), 2);
}

void TestScalesList::usedIsAnyNonZeroValue_data()
{
    // Row 1 is written with each raw value below; text counts as used only for "True" and "1"
    // here, while "false", "0", the empty text and NULL read as unused.
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("used");
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("-1, true as Jet keeps it") << QVariant(-1) << true;
    QTest::newRow("2") << QVariant(2) << true;
    QTest::newRow("text True") << QVariant(QStringLiteral("True")) << true;
    QTest::newRow("text 1") << QVariant(QStringLiteral("1")) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("NULL") << QVariant() << false;
    QTest::newRow("text False") << QVariant(QStringLiteral("false")) << false;
    QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
    QTest::newRow("empty text") << QVariant(QStringLiteral("")) << false;
}

void TestScalesList::usedIsAnyNonZeroValue()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, used);
    QSqlQuery query(m_db);
    QVERIFY(query.prepare(QStringLiteral(
        "insert into Scales (ID, Name, Connection, Used) values (1, 'a', 'COM1', ?)")));
    // An invalid QVariant is bound as a typed null int so the column really holds NULL.
    query.addBindValue(stored.isValid() ? stored : QVariant(QMetaType::fromType<int>()));
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    // Row 2 is always used, so a used-only read has at least one row and its last row is always
    // "b".
    QVERIFY(query.exec(QStringLiteral(
        "insert into Scales (ID, Name, Connection, Used) values (2, 'b', 'COM2', 1)")));

    ScalesTable table(m_db);
    // The grid's tick and the upload's choice are one reading.
    QCOMPARE(table.Rows().at(0).used, used);
    QVector<ScaleRow> usedRows;
    QVERIFY(table.ReadRows(usedRows, true));
    QCOMPARE(usedRows.size(), used ? 2 : 1);
    QCOMPARE(usedRows.last().name, QStringLiteral("b"));
}

void TestScalesList::unreadableTableIsAnError_data()
{
    // Each row recreates Scales with the given SQL; this one lacks the Used column that ReadRows
    // needs.
    QTest::addColumn<QString>("damage");
    QTest::newRow("Used column missing")
        << "create table Scales (ID INTEGER, Name VARCHAR(250), Number INTEGER, Connection TEXT, "
           "State TEXT, LastDate TEXT)";
}

void TestScalesList::unreadableTableIsAnError()
{
    QFETCH(QString, damage);
    QSqlQuery query(m_db);
    QVERIFY(query.exec(QStringLiteral("drop table Scales")));
    QVERIFY(query.exec(damage));
    query.exec(QStringLiteral("insert into Scales (ID, Name, Connection) values (1, 'a', 'COM1')"));

    ScalesTable table(m_db);
    // Starts with one element so the test can see that a failed read clears the vector instead of
    // leaving old rows.
    QVector<ScaleRow> rows{ScaleRow()};
    QVERIFY(!table.ReadRows(rows));
    QVERIFY(rows.isEmpty());
    QVERIFY(!table.LastError().isEmpty());
    // The used-only read fails the same way, which is what makes UsedCount return -1.
    QVERIFY(!table.ReadRows(rows, true));
    QCOMPARE(UsedCount(table), -1);
}

QTEST_GUILESS_MAIN(TestScalesList)
#include "TestScalesList.moc"
