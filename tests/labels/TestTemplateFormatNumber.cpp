/*
 * Checks FindTemplateFormatNumber, which looks up the format number of the template stored for a
 * table (main or total), button and height, and returns −1 when there is none or the table cannot
 * be read. Every case queries a fresh copy of the "Base" image opened as the SQLite connection
 * "templates". Two cases change the database, one inserting rows and one renaming a table, and
 * undo the change at their end so the cases after them see the stock data.
 */
#include "labels/TemplateFormatNumber.h"
#include "project/ProjectImages.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class TestTemplateFormatNumber : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedTemplates_data();
    void storedTemplates();
    void firstNameRowInTableOrder();
    void unreadableTable();

private:
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestTemplateFormatNumber::initTestCase()
{
    // A fresh copy per run means the inserts and renames below never reach the source image.
    const QString path = m_dir.filePath(QStringLiteral("Data.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("Base"), path));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("templates"));
    m_db.setDatabaseName(path);
    QVERIFY(m_db.open());
}

void TestTemplateFormatNumber::cleanupTestCase()
{
    m_db.close();
    // The handle is cleared before removeDatabase so no QSqlDatabase still refers to the
    // connection.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("templates"));
}

// The plain empty project numbers its fifteen main templates 4 to 18 by
// height, then button; the total templates follow on from 19.
void TestTemplateFormatNumber::storedTemplates_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expected");
    // Both tables hold five buttons at heights 30, 40 and 60, numbered by height, then button.
    // Main button 5 at 40 is 4 + 5 + 4 = 13, and total button 4 at 60 is 19 + 10 + 3 = 32.
    QTest::newRow("main 1 at 30") << true << 1 << 30 << 4;
    QTest::newRow("main 5 at 40") << true << 5 << 40 << 13;
    QTest::newRow("main 3 at 60") << true << 3 << 60 << 16;
    QTest::newRow("total 1 at 30") << false << 1 << 30 << 19;
    QTest::newRow("total 4 at 60") << false << 4 << 60 << 32;
    // Button 0, button 6 and height 50 have no stored template, so each gives −1.
    QTest::newRow("dash has no template") << true << 0 << 30 << -1;
    QTest::newRow("button 6") << true << 6 << 30 << -1;
    QTest::newRow("height 50") << false << 2 << 50 << -1;
}

void TestTemplateFormatNumber::storedTemplates()
{
    QFETCH(bool, main);
    QFETCH(int, button);
    QFETCH(int, height);
    QFETCH(int, expected);
    QCOMPARE(FindTemplateFormatNumber(m_db, main ? TemplateTable::Main : TemplateTable::Total,
                                      button, height),
             expected);
}

// Only the name row counts, and the first one when a template has two.
void TestTemplateFormatNumber::firstNameRowInTableOrder()
{
    QSqlQuery query(m_db);
    // Row 900 is not a name row (ValueCode 3), so its 77 is ignored. Rows 901 and 902 are both
    // name rows, and the earlier one, 78, wins.
    QVERIFY(query.exec(
        QStringLiteral("INSERT INTO MainTemplates (ID, FormatNumber, Button, FormatHeight, "
                       "ValueCode) VALUES (900, 77, 2, 50, 3), (901, 78, 2, 50, 0), "
                       "(902, 79, 2, 50, 0)")));
    QCOMPARE(FindTemplateFormatNumber(m_db, TemplateTable::Main, 2, 50), 78);
    // The inserted rows exist only in the main table, so the total table still has nothing at
    // button 2, height 50.
    QCOMPARE(FindTemplateFormatNumber(m_db, TemplateTable::Total, 2, 50), -1);
    QVERIFY(query.exec(QStringLiteral("DELETE FROM MainTemplates WHERE ID >= 900")));
}

void TestTemplateFormatNumber::unreadableTable()
{
    QSqlQuery query(m_db);
    // With the table renamed away the query fails, and the function must answer −1; the rename
    // back restores the schema for later cases.
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE TotalTemplates RENAME TO Gone")));
    QCOMPARE(FindTemplateFormatNumber(m_db, TemplateTable::Total, 1, 30), -1);
    QVERIFY(query.exec(QStringLiteral("ALTER TABLE Gone RENAME TO TotalTemplates")));
}

QTEST_GUILESS_MAIN(TestTemplateFormatNumber)
#include "TestTemplateFormatNumber.moc"
