// Rules of the quick-call keys and the terminal options over a small project
// database that holds only the tables these rules touch.
#include "project/ProjectSchema.h"
#include "terminal/KeyGoodsModel.h"
#include "terminal/KeypadKeys.h"
#include "terminal/KeypadTable.h"
#include "terminal/KeysQuantity.h"
#include "terminal/PluEntry.h"
#include "terminal/TerminalOption.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// SetRow deletes the row instead of updating it when given this text, and the data tables use it
// for their "missing row" cases.
const char *const Missing = "<missing>";

} // namespace

// Each test function runs between init and cleanup, so each one starts from Settings, Keypad and
// Goods tables that were just recreated in a file under m_dir.
class TestTerminalCore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keyNumbers();
    void pluText_data();
    void pluText();
    void pluTyping();

    void keysQuantityRead_data();
    void keysQuantityRead();
    void keysQuantityStore();

    void optionRead_data();
    void optionRead();
    void optionStoreSetsChanged_data();
    void optionStoreSetsChanged();
    void optionStoreWithoutRow();

    void keypadStore();
    void keypadStoreReportsDatabaseError();
    void keypadAssignments();

    void nameListLookups();
    void pluLookupUsesIndex();

private:
    // Sets the Settings row (NULL for a null QString, deleted for Missing).
    void SetRow(const QString &name, const QString &value);
    // Reads one column of a Settings row and returns the text "<no row>" when the row is absent or
    // the query fails, so that result is neither null nor any stored value.
    QVariant Value(const QString &name, const char *column = "Value");
    // Returns -1 if the count query yields no row.
    int RowCount(const QString &table);

    // Lives as long as the test object, so the database file survives from one test function to
    // the next; that is why init drops each table before creating it.
    QTemporaryDir m_dir;
    QSqlDatabase m_db;
};

void TestTerminalCore::init()
{
    // The named connection "core" keeps this database apart from Qt's default connection; cleanup
    // removes it by the same name.
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("core"));
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("Data.mdb")));
    QVERIFY(m_db.open());
    QSqlQuery q(m_db);
    for (const char *sql :
         {"pragma synchronous = off", // a scratch file: no need to wait for the disk
          "drop table if exists Settings", "drop table if exists Keypad",
          "create table Settings (Name varchar(50) primary key, Value varchar(50), Changed integer "
          "default 0)",
          "create table Keypad (Key integer primary key, GoodsID integer default -1)",
          "drop table if exists Goods",
          "create table Goods (ID integer primary key, PLU integer default 0, VisibleName "
          "varchar(255))"})
        QVERIFY2(q.exec(QString::fromLatin1(sql)), qPrintable(q.lastError().text()));
    // Seeds the six settings rows with Changed NULL, so a test can tell whether the code under
    // test raised the flag: SettingsOperation gets "10", KeysQuantity "8" and the rest "0".
    for (const char *name : {"KeysQuantity", "Option64GoodsKeys", "SettingsOperation",
                             "OptionPacking", "OptionAutoResetGoods", "OptionFreePrice"}) {
        q.prepare(
            QStringLiteral("insert into Settings (Name, Value, Changed) values (?, ?, NULL)"));
        q.addBindValue(QString::fromLatin1(name));
        q.addBindValue(QString::fromLatin1(qstrcmp(name, "SettingsOperation") == 0 ? "10"
                                           : qstrcmp(name, "KeysQuantity") == 0    ? "8"
                                                                                   : "0"));
        QVERIFY(q.exec());
    }
    // One transaction commits all the key inserts together instead of once per row.
    QVERIFY(m_db.transaction());
    // The small keys 1–8 and the large keys 11–88 do not overlap, which gives the 72 rows that
    // keypadStore counts; every key starts with GoodsID -1.
    for (int key : SmallKeyboardKeys() + LargeKeyboardKeys()) {
        q.prepare(QStringLiteral("insert into Keypad (Key, GoodsID) values (?, -1)"));
        q.addBindValue(key);
        QVERIFY(q.exec());
    }
    QVERIFY(m_db.commit());
}

void TestTerminalCore::cleanup()
{
    m_db.close();
    // The handle is released before removeDatabase, since Qt warns when a connection is removed
    // while a QSqlDatabase still refers to it.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("core"));
}

void TestTerminalCore::SetRow(const QString &name, const QString &value)
{
    QSqlQuery q(m_db);
    // An update on a missing row changes nothing, so deleting is the only way this helper can
    // produce a missing row.
    if (value == QLatin1String(Missing)) {
        q.prepare(QStringLiteral("delete from Settings where Name = ?"));
        q.addBindValue(name);
    } else {
        q.prepare(QStringLiteral("update Settings set Value = ? where Name = ?"));
        // A null QString binds as SQL NULL, while an empty but non-null string stays empty text;
        // the "packing empty text is on" case depends on that difference.
        q.addBindValue(value.isNull() ? QVariant() : QVariant(value));
        q.addBindValue(name);
    }
    QVERIFY(q.exec());
}

QVariant TestTerminalCore::Value(const QString &name, const char *column)
{
    QSqlQuery q(m_db);
    q.prepare(
        QStringLiteral("select %1 from Settings where Name = ?").arg(QString::fromLatin1(column)));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return QStringLiteral("<no row>");
    return q.value(0);
}

int TestTerminalCore::RowCount(const QString &table)
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("select count(*) from ") + table);
    return q.next() ? q.value(0).toInt() : -1;
}

void TestTerminalCore::keyNumbers()
{
    // The first panel gives the tens and the second the units: "3" and "5" make 35, "0" and "3"
    // make 3, and two empty panels give 0.
    QCOMPARE(KeyNumberFromPanels(QStringLiteral("0"), QStringLiteral("3")), 3);
    QCOMPARE(KeyNumberFromPanels(QStringLiteral("3"), QStringLiteral("5")), 35);
    QCOMPARE(KeyNumberFromPanels(QString(), QString()), 0);

    const QVector<int> large = LargeKeyboardKeys();
    // The 64 large keys form eight rows of eight, 11–18 through 81–88.
    QCOMPARE(large.size(), 64);
    QCOMPARE(large.first(), 11);
    QCOMPARE(large.at(8), 21); // row 2 follows row 1 without 19 or 20
    QCOMPARE(large.last(), 88);
    QCOMPARE(SmallKeyboardKeys(), QVector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
}

void TestTerminalCore::pluText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("plu");
    // -1 marks text that is empty or not all digits; leading zeros are dropped, so "000012" gives
    // 12.
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("letters") << QStringLiteral("12a") << -1;
    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("leading zeros") << QStringLiteral("000012") << 12;
    QTest::newRow("six digits") << QStringLiteral("999999") << 999999;
}

void TestTerminalCore::pluText()
{
    QFETCH(QString, text);
    QFETCH(int, plu);
    QCOMPARE(PluFromText(text), plu);
}

void TestTerminalCore::pluTyping()
{
    for (char c = '0'; c <= '9'; ++c)
        QVERIFY(IsPluCharAccepted(QLatin1Char(c)));
    // Backspace is accepted along with the digits so that a typed PLU can still be edited.
    QVERIFY(IsPluCharAccepted(QLatin1Char('\b')));
    for (QChar c : QStringLiteral("a-+ ,.\x16\r"))
        QVERIFY2(!IsPluCharAccepted(c), qPrintable(QString(c)));
    QVERIFY(!IsPluCharAccepted(QChar(0x0663))); // an Arabic-Indic digit is no PLU digit
}

void TestTerminalCore::keysQuantityRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("quantity");
    // Only the exact texts "8" and "64" read as stored; every other case, including "16", " 64",
    // NULL and a missing row, falls back to 8.
    QTest::newRow("8") << QStringLiteral("8") << 8;
    QTest::newRow("64") << QStringLiteral("64") << 64;
    QTest::newRow("16 shows 8") << QStringLiteral("16") << 8;
    QTest::newRow("64 with a blank") << QStringLiteral(" 64") << 8;
    QTest::newRow("NULL") << QString() << 8;
    QTest::newRow("missing row") << QString::fromLatin1(Missing) << 8;
}

void TestTerminalCore::keysQuantityRead()
{
    QFETCH(QString, stored);
    QFETCH(int, quantity);
    SetRow(QStringLiteral("KeysQuantity"), stored);
    QCOMPARE(ReadKeysQuantity(m_db), quantity);
}

void TestTerminalCore::keysQuantityStore()
{
    StoreKeysQuantity(m_db, 64);
    QCOMPARE(Value(QStringLiteral("KeysQuantity")).toString(), QStringLiteral("64"));
    // KeysQuantity changes without its Changed flag, while the derived Option64GoodsKeys row
    // becomes "1" for 64 keys and "0" for 8, with Changed set to 1.
    QVERIFY(Value(QStringLiteral("KeysQuantity"), "Changed").isNull()); // written without the flag
    QCOMPARE(Value(QStringLiteral("Option64GoodsKeys")).toString(), QStringLiteral("1"));
    QCOMPARE(Value(QStringLiteral("Option64GoodsKeys"), "Changed").toInt(), 1);

    StoreKeysQuantity(m_db, 8);
    QCOMPARE(Value(QStringLiteral("KeysQuantity")).toString(), QStringLiteral("8"));
    QCOMPARE(Value(QStringLiteral("Option64GoodsKeys")).toString(), QStringLiteral("0"));

    // A project without the scale's row keeps working and gains no row.
    SetRow(QStringLiteral("Option64GoodsKeys"), QString::fromLatin1(Missing));
    // The count is taken after the delete, so an equal count afterwards shows that the store
    // inserted nothing.
    const int rows = RowCount(QStringLiteral("Settings"));
    StoreKeysQuantity(m_db, 64);
    QCOMPARE(Value(QStringLiteral("KeysQuantity")).toString(), QStringLiteral("64"));
    QCOMPARE(RowCount(QStringLiteral("Settings")), rows);
}

void TestTerminalCore::optionRead_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("second");
    // SettingsOperation "10" reads as the first choice, and the cases expect any other stored
    // value, even "0", to read as the second; NULL or no row reads as the first.
    QTest::newRow("industrial") << QStringLiteral("SettingsOperation") << QStringLiteral("10")
                                << false;
    QTest::newRow("trade") << QStringLiteral("SettingsOperation") << QStringLiteral("11") << true;
    QTest::newRow("12 counts as trade")
        << QStringLiteral("SettingsOperation") << QStringLiteral("12") << true;
    QTest::newRow("0 counts as trade")
        << QStringLiteral("SettingsOperation") << QStringLiteral("0") << true;
    QTest::newRow("display NULL") << QStringLiteral("SettingsOperation") << QString() << false;
    QTest::newRow("display missing")
        << QStringLiteral("SettingsOperation") << QString::fromLatin1(Missing) << false;
    // For OptionPacking, NULL reads as off, while "2" and even empty text read as on.
    QTest::newRow("packing NULL") << QStringLiteral("OptionPacking") << QString() << false;
    QTest::newRow("packing 2 is on")
        << QStringLiteral("OptionPacking") << QStringLiteral("2") << true;
    QTest::newRow("packing empty text is on")
        << QStringLiteral("OptionPacking") << QStringLiteral("") << true;
    QTest::newRow("auto reset on")
        << QStringLiteral("OptionAutoResetGoods") << QStringLiteral("1") << true;
    QTest::newRow("free price off")
        << QStringLiteral("OptionFreePrice") << QStringLiteral("0") << false;
}

void TestTerminalCore::optionRead()
{
    QFETCH(QString, setting);
    QFETCH(QString, stored);
    QFETCH(bool, second);
    SetRow(setting, stored);
    const TerminalOption *option = nullptr;
    // The loop does not stop at a match, so if two options shared a setting the last one in
    // ShowOrder would be used; QVERIFY fails the case when no option has that setting.
    for (const TerminalOption *candidate : TerminalOption::ShowOrder())
        if (candidate->Setting() == setting)
            option = candidate;
    QVERIFY(option);
    QCOMPARE(option->ReadSecondChosen(m_db), second);
}

void TestTerminalCore::optionStoreSetsChanged_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("value");
    // ShowOrder: packing, display, auto reset, free price
    QTest::newRow("packing on") << 0 << true << QStringLiteral("1");
    QTest::newRow("trade display") << 1 << true << QStringLiteral("11");
    QTest::newRow("industrial display") << 1 << false << QStringLiteral("10");
    QTest::newRow("auto reset off") << 2 << false << QStringLiteral("0");
    QTest::newRow("free price on") << 3 << true << QStringLiteral("1");
}

void TestTerminalCore::optionStoreSetsChanged()
{
    QFETCH(int, index);
    QFETCH(bool, second);
    QFETCH(QString, value);
    const TerminalOption *option = TerminalOption::ShowOrder().at(index);
    // The preset "7" matches none of the expected results, so each case shows that StoreChoice
    // really wrote its value.
    SetRow(option->Setting(), QStringLiteral("7"));
    QVERIFY(option->StoreChoice(m_db, second));
    QCOMPARE(Value(option->Setting()).toString(), value);
    // Unlike KeysQuantity, every option store raises Changed from NULL to 1.
    QCOMPARE(Value(option->Setting(), "Changed").toInt(), 1);
}

void TestTerminalCore::optionStoreWithoutRow()
{
    SetRow(QStringLiteral("SettingsOperation"), QString::fromLatin1(Missing));
    const int rows = RowCount(QStringLiteral("Settings"));
    // With its row gone, StoreChoice reports failure and inserts nothing; reading the missing row
    // then gives the first choice.
    QVERIFY(!TerminalOption::Indication().StoreChoice(m_db, true));
    QCOMPARE(RowCount(QStringLiteral("Settings")), rows);
    QVERIFY(!TerminalOption::Indication().ReadSecondChosen(m_db));
}

void TestTerminalCore::keypadStore()
{
    QVERIFY(KeypadTable::StoreGoodsId(m_db, 35, 12));
    // GoodsID 0 is stored as 0 and stays distinct from the -1 that marks an unassigned key.
    QVERIFY(KeypadTable::StoreGoodsId(m_db, 3, 0));
    QString error;
    // Key 19 has no row, so the store fails but leaves error empty; that separates "no such key"
    // from a real database failure.
    QVERIFY(!KeypadTable::StoreGoodsId(m_db, 19, 5, &error)); // no such key: nothing added
    QVERIFY(error.isEmpty());
    // Still the 72 rows from init, so no row was added for key 19.
    QCOMPARE(RowCount(QStringLiteral("Keypad")), 72);
    const QHash<int, int> stored = KeypadTable::ReadAssignments(m_db);
    QCOMPARE(stored.value(35), 12);
    QCOMPARE(stored.value(3), 0);
    QCOMPARE(stored.value(53), -1);
    QVERIFY(!stored.contains(19));
}

void TestTerminalCore::keypadStoreReportsDatabaseError()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("pragma query_only = 1")));
    QString error;
    QVERIFY(!KeypadTable::StoreGoodsId(m_db, 1, 5, &error));
    QVERIFY2(!error.isEmpty(), "a refused write must come back with the database's text");
    QVERIFY(q.exec(QStringLiteral("pragma query_only = 0")));
}

void TestTerminalCore::keypadAssignments()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QStringLiteral("update Keypad set GoodsID = NULL where Key = 4")));
    QVERIFY(q.exec(QStringLiteral("delete from Keypad where Key = 5")));
    const QHash<int, int> stored = KeypadTable::ReadAssignments(m_db);
    QVERIFY(!stored.contains(4)); // NULL reads as "no value", not as 0
    QVERIFY(!stored.contains(5));
    QCOMPARE(stored.value(6), -1);
    // The 72 rows minus the deleted key 5 and the NULL key 4 leave 70 entries.
    QCOMPARE(stored.size(), 70);
}

void TestTerminalCore::pluLookupUsesIndex()
{
    QSqlQuery q(m_db);
    QVERIFY(q.exec(QString::fromUtf8("insert into Goods (ID, PLU, VisibleName) values "
                                     "(30, 50, 'Первый'), (40, 50, 'Второй'), (35, 7, 'Сыр')")));
    // Collects the detail column (index 3) of SQLite's EXPLAIN QUERY PLAN rows, one line per step,
    // to show whether the PLU lookup uses an index.
    auto plan = [&] {
        QSqlQuery explain(m_db);
        explain.exec(
            QStringLiteral("explain query plan select VisibleName from Goods where PLU = 50"));
        QString text;
        while (explain.next())
            text += explain.value(3).toString() + QLatin1Char('\n');
        return text;
    };
    // The plan names no index beforehand, so the later check shows the index that
    // EnsureGoodsPluIndex created.
    QVERIFY2(!plan().contains(QStringLiteral("INDEX")), qPrintable(plan()));

    QString error;
    QVERIFY2(EnsureGoodsPluIndex(m_db, &error), qPrintable(error));
    QVERIFY2(plan().contains(QStringLiteral("USING INDEX GoodsPLU")), qPrintable(plan()));
    QVERIFY(EnsureGoodsPluIndex(m_db)); // a second call leaves it
    // The first good in table order still wins among equal PLUs.
    QCOMPARE(FindGoodsName(m_db, 50), std::optional<QString>(QStringLiteral("Первый")));
    QCOMPARE(FindGoodsName(m_db, 7), std::optional<QString>(QStringLiteral("Сыр")));
    // PLU 8 belongs to no good, so the result is empty rather than an empty name.
    QCOMPARE(FindGoodsName(m_db, 8), std::nullopt);

    // A file that cannot be written reports why and keeps answering.
    QVERIFY(q.exec(QStringLiteral("drop index GoodsPLU")));
    QVERIFY(q.exec(QStringLiteral("pragma query_only = 1")));
    // With the index dropped and writes refused, EnsureGoodsPluIndex fails and gives a reason, yet
    // FindGoodsName still answers without the index.
    QVERIFY(!EnsureGoodsPluIndex(m_db, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(FindGoodsName(m_db, 50), std::optional<QString>(QStringLiteral("Первый")));
    QVERIFY(q.exec(QStringLiteral("pragma query_only = 0")));
}

void TestTerminalCore::nameListLookups()
{
    QSqlQuery q(m_db);
    QVERIFY(
        q.exec(QString::fromUtf8("insert into Goods (ID, PLU, VisibleName) values "
                                 "(3, 3, 'Хлеб'), (5, 5, 'Хлеб'), (7, 7, 'Сыр'), (9, 9, 'Молоко'), "
                                 "(11, 11, 'Сыр'), (12, NULL, 'Без PLU')")));
    // The goods page shows a filtered, re-ordered list: good 9 and 11 are not in it.
    const QVector<KeyGoods> all = ReadGoodsForKeys(m_db);
    // The indices below assume the goods come back in insert order, IDs 3, 5, 7, 9, 11 and 12, so
    // all[5] is the good whose PLU is NULL.
    QCOMPARE(all.size(), 6);
    QVERIFY(!all[5].hasPlu);
    // Rows are therefore goods 5, 7, 3 and 12; rows 0 and 2 share one name.
    const QVector<KeyGoods> listed = {all[1], all[2], all[0], all[5]};
    KeyGoodsModel model;
    int lookups = 0;
    // The callback counts its calls; the later total of 3 after three RowForPlu calls shows that
    // Rebuild made none.
    model.Rebuild(listed, [&](int plu) {
        ++lookups;
        return FindGoodsName(m_db, plu);
    });

    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.data(model.index(0)).toString(), QStringLiteral("Хлеб"));

    // A PLU selects the first entry with its good's name.
    QCOMPARE(model.RowForPlu(7), 1);
    // Good 3 sits in row 2, but its name first appears in row 0 (good 5), so row 0 is chosen.
    QCOMPARE(model.RowForPlu(3), 0);
    QCOMPARE(model.RowForPlu(5), 0);
    QCOMPARE(lookups, 3); // each PLU is looked up among all goods
    // A good outside the filter still exists; its name is selected only when listed.
    QVERIFY(model.HasGood(9));
    // Good 9 is found through the lookup, but no row holds its name, so the result is -1; good 11
    // shares its name with good 7 and selects row 1.
    QCOMPARE(model.RowForPlu(9), -1);
    QCOMPARE(model.RowForPlu(11), 1);
    QVERIFY(!model.HasGood(4));
    QCOMPARE(model.RowForPlu(4), -1);
    QVERIFY(!model.HasGood(0)); // the good without a PLU is not "good 0"
    const int beforeEmptyBox = lookups;
    // -1 is rejected without calling the lookup, as the unchanged counter shows.
    QVERIFY(!model.HasGood(-1));
    QCOMPARE(lookups, beforeEmptyBox);

    // A good added after the rebuild is found without another rebuild.
    QVERIFY(q.exec(
        QString::fromUtf8("insert into Goods (ID, PLU, VisibleName) values (4, 4, 'Хлеб')")));
    // The lookup queries the database on each call, so good 4, inserted after Rebuild, is found;
    // it shares the name of good 5 and selects row 0.
    QVERIFY(model.HasGood(4));
    QCOMPARE(model.RowForPlu(4), 0);

    // A shared name gives the PLU of the first good with it, whichever entry was picked.
    QCOMPARE(model.PluForRow(0), 5);
    // Row 2 holds good 3, but its name first appears in row 0, so the result is 5; row 3 (no PLU),
    // row 4 past the end and row -1 all give 0.
    QCOMPARE(model.PluForRow(2), 5);
    QCOMPARE(model.PluForRow(1), 7);
    QCOMPARE(model.PluForRow(3), 0);
    QCOMPARE(model.PluForRow(4), 0);
    QCOMPARE(model.PluForRow(-1), 0);

    // A rebuild replaces everything.
    model.Rebuild({}, {});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.HasGood(7));
}

// Generates a main that runs with a QCoreApplication; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTerminalCore)
#include "TestTerminalCore.moc"
