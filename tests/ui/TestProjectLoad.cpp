// LoadProjectIntoWindow: the edition check, its result codes and what the
// window creation does with them.
#include "WindowTestBase.h"

#include "project/DamagedProject.h"
#include "project/ProjectImages.h"

#include <QComboBox>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>

namespace {

// Expected text of the single error shown when a project file's stored edition does not match the
// running one; missingSoftwareRow and foreignEditionFile compare against it verbatim.
const QString kForeign =
    QStringLiteral("Формат базы данных несовместим с этой программой. Выберите другой файл.");

// Runs each statement on the SQLite file at path and returns true only if the open and every
// statement succeeded; because ok && short-circuits, a failed open or statement skips every later
// statement, so with a failed open no query runs at all.
bool Execute(const QString &path, const QStringList &statements)
{
    bool ok = true;
    // The connection is added under this fixed name and removed before returning, so each call
    // starts with no connection of that name.
    const QString name = QStringLiteral("prepare");
    {
        // The database handle and queries live in this inner scope so they are destroyed before
        // removeDatabase; Qt warns when a connection is removed while a QSqlDatabase still refers
        // to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            ok = ok && query.exec(sql);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

// Tests for loading a project into the main window: what Reload returns for broken files, which
// messages the window collects, and what state the window is left in afterwards. init prepares the
// account before each test, and cleanup tears the window down.
class TestProjectLoad : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init() { InitAccount(); }
    void cleanup() { CleanupWindow(); }

    void missingSoftwareRow_data();
    void missingSoftwareRow();
    void foreignEditionFile();
    void failures_data();
    void failures();
    void failedLoadAtStartOpensWindowWithMessage();
    void damagedWorkingProjectAtStart_data();
    void damagedWorkingProjectAtStart();
    void barcodeListsRefilledByEveryLoad();
    void projectCannotBeCreatedAtStart();
};

// Each row gives an edition argument, the folder and stored image its project uses, and whether a
// file without a Software row loads silently. Only the plain edition accepts such a file; the
// other two show the foreign-edition error once.
void TestProjectLoad::missingSoftwareRow_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("image");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Plain") << "-0"
                           << "Vagora"
                           << "Base" << true;
    QTest::newRow("Design") << "-1"
                            << "LumoraDesign"
                            << "BasePlus" << false;
    QTest::newRow("DesignIntegration") << "-2"
                                       << "LumoraDesignIntegration"
                                       << "DevaDaruDudozev" << false;
}

void TestProjectLoad::missingSoftwareRow()
{
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    QFETCH(QString, image);
    QFETCH(bool, accepted);
    PutProject(image, folder);
    const QString path = DataFolder(folder) + QStringLiteral("Data.mdb");
    // Removes the edition stamp, so the start must decide what a file with no Software row means.
    QVERIFY(Execute(path, {QStringLiteral("delete from System where Name = 'Software'")}));

    StartWindow({argument});
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    // Accepted rows must show nothing; refused rows show exactly one error with no caption.
    if (accepted) {
        QCOMPARE(messages.size(), 0);
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().text, kForeign);
        QCOMPARE(messages.first().caption, QString());
        QCOMPARE(messages.first().icon, Dialogs::Icon::Error);
    }
    // The start stamps the file with the running edition, so the next load accepts it.
    QCOMPARE(QueryProject(path, "select Value from System where Name = 'Software'"),
             argument.mid(1));
    // After the stamp is written, a second load of the same file returns 0 and reports nothing.
    QCOMPARE(Reload(), 0);
    QCOMPARE(TakeMessages().size(), 0);
}

void TestProjectLoad::foreignEditionFile()
{
    // Starts cleanly with edition -2, then puts a stored image of another edition at the project
    // path.
    TMainForm *form = StartWindow({QStringLiteral("-2")});
    QCOMPARE(TakeMessages().size(), 0);
    // The project is released before its file is overwritten.
    form->ReleaseProject();
    QVERIFY(WriteStoredImage(QStringLiteral("DemoBasePlus"), form->Paths().projectDatabasePath));

    // A mismatched stamp makes Reload return ForeignEdition, and the window shows the
    // foreign-edition error with an Ok button only.
    QCOMPARE(Reload(), int(TMainForm::ForeignEdition));
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, kForeign);
    QCOMPARE(messages.first().caption, QString());
    QCOMPARE(messages.first().icon, Dialogs::Icon::Error);
    QCOMPARE(messages.first().buttons, Dialogs::Buttons::Ok);
    // Only System was opened: the goods of the foreign file are not shown.
    QCOMPARE(Find<QTableView>("GridGoods")->model()->rowCount(), 0);
    // The project database stays open after the refusal.
    QVERIFY(form->ProjectDatabase().isOpen());
}

// The expected codes read from the rows: -1 for a missing file or one that is not a database, -2
// for a missing System table, -3 for any other required table or column that is missing, and 0 for
// success.
void TestProjectLoad::failures_data()
{
    QTest::addColumn<QByteArray>("content"); // written as Data.mdb; empty: no file
    QTest::addColumn<QStringList>("sql");    // run on it afterwards
    QTest::addColumn<int>("result");
    QTest::newRow("no file") << QByteArray() << QStringList{} << -1;
    QTest::newRow("not a database")
        << QByteArray("Standard Jet DB? no, plain text\n") << QStringList{} << -1;
    QTest::newRow("no System table")
        << QByteArray("image") << QStringList{"drop table System"} << -2;
    QTest::newRow("no MainTemplates table")
        << QByteArray("image") << QStringList{"drop table MainTemplates"} << -3;
    QTest::newRow("no Goods table") << QByteArray("image") << QStringList{"drop table Goods"} << -3;
    for (const char *table :
         {"TotalTemplates", "Fields", "Keypad", "Settings", "Barcodes", "SampleGoods"}) {
        QTest::addRow("no %s table", table)
            << QByteArray("image") << QStringList{QStringLiteral("drop table ") + table} << -3;
    }
    QTest::newRow("Goods without VisibleName")
        << QByteArray("image") << QStringList{"alter table Goods drop column VisibleName"} << -3;
    QTest::newRow("Keypad without GoodsID")
        << QByteArray("image") << QStringList{"alter table Keypad drop column GoodsID"} << -3;
    // A missing Scales table is not a failure: the load recreates it, which the last check
    // confirms through sqlite_master.
    QTest::newRow("no Scales table is made")
        << QByteArray("image") << QStringList{"drop table Scales"} << 0;
}

void TestProjectLoad::failures()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, sql);
    QFETCH(int, result);

    TMainForm *form = StartWindow({QStringLiteral("-2")});
    QCOMPARE(TakeMessages().size(), 0);
    form->ReleaseProject();
    const QString path = form->Paths().projectDatabasePath;
    // The working file is removed first, so a row with empty content leaves no file at all.
    QVERIFY(QFile::remove(path));
    // "image" is a marker meaning the stored image, not literal bytes.
    if (content == "image") {
        QVERIFY(WriteStoredImage(QStringLiteral("DevaDaruDudozev"), path));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    if (!sql.isEmpty())
        QVERIFY(Execute(path, sql));

    // Reload returns the code without showing any message, unlike a start.
    QCOMPARE(Reload(), result);
    // The load reports nothing itself.
    QCOMPARE(TakeMessages().size(), 0);
    // A missing file is not created by the attempt.
    QCOMPARE(QFileInfo::exists(path), !content.isEmpty());
    // Only successful rows check that Scales now exists, for example the row that dropped it.
    if (result == 0)
        QCOMPARE(QueryProject(path, "select count(*) from sqlite_master where name = 'Scales'"),
                 QStringLiteral("1"));
}

// A project with no System table at start gives one error, after which the window still opens and
// can be shown.
void TestProjectLoad::failedLoadAtStartOpensWindowWithMessage()
{
    const QString path = DataFolder(QStringLiteral("LumoraDesignIntegration"), true) + "Data.mdb";
    QVERIFY(WriteStoredImage(QStringLiteral("DevaDaruDudozev"), path));
    QVERIFY(Execute(path, {QStringLiteral("drop table System")}));

    TMainForm *form = StartWindow();
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(!messages.first().text.isEmpty());
    QCOMPARE(messages.first().icon, Dialogs::Icon::Error);
    // The remaining steps of the window creation were skipped: the search
    // fields stay empty and the initial page stays.
    QCOMPARE(Find<QComboBox>("ComboSearch")->count(), 0);
    // The initial page is still current, as the skipped steps never switch it.
    QCOMPARE(form->Pages()->currentWidget()->objectName(), QStringLiteral("SheetScales"));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

// Each row damages an intact demo project in a different way before the start.
void TestProjectLoad::damagedWorkingProjectAtStart_data()
{
    QTest::addColumn<ProjectDamage>("damage");
    QTest::newRow("cut short by 100 bytes") << ProjectDamage::CutShort100;
    QTest::newRow("cut short by 3000 bytes") << ProjectDamage::CutShort3000;
    QTest::newRow("Goods page overwritten") << ProjectDamage::GoodsPageOverwritten;
    QTest::newRow("index pointing nowhere") << ProjectDamage::IndexPointsNowhere;
    QTest::newRow("Settings index stale") << ProjectDamage::SettingsIndexStale;
    QTest::newRow("MainTemplates index stale") << ProjectDamage::MainTemplatesIndexStale;
}

void TestProjectLoad::damagedWorkingProjectAtStart()
{
    QFETCH(ProjectDamage, damage);
    const QString folder = DataFolder(QStringLiteral("LumoraDesignIntegration"), true);
    // The intact copy is written outside the data folder, and only the damaged copy becomes
    // Data.mdb.
    const QString intact = Home() + QStringLiteral("/intact.mdb");
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), intact));
    QVERIFY(DamagedProject::Make(intact, folder + "Data.mdb", damage));
    QFile file(folder + "Data.mdb");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Keeps the damaged bytes to show later that the load left the file unchanged.
    const QByteArray damaged = file.readAll();
    file.close();

    TMainForm *form = StartWindow();
    // The load checks the file on its worker and refuses it once, in the
    // engine's words; the window still opens.
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.at(0).text.contains(QStringLiteral("malformed")),
             qPrintable(messages.at(0).text));
    QCOMPARE(messages.at(0).icon, Dialogs::Icon::Error);
    QCOMPARE(Find<QComboBox>("ComboSearch")->count(), 0);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Nothing was carried into a new file, and no copy was left behind.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), damaged);
    // No file matching mdb* remains in the folder after the refused load.
    QCOMPARE(QDir(folder).entryList({QStringLiteral("mdb*")}, QDir::Files), QStringList());
}

// The two barcode combos must each hold one entry per Barcodes row after the start and again after
// a reload, so a reload replaces the entries rather than appending them; for example, 3 layouts
// stay 3 and do not become 6.
void TestProjectLoad::barcodeListsRefilledByEveryLoad()
{
    TMainForm *form = StartWindow({QStringLiteral("-0")});
    const QString path = form->Paths().projectDatabasePath;
    auto *main = Find<QComboBox>("ComboMainBarcode");
    auto *total = Find<QComboBox>("ComboTotalBarcode");
    const int layouts = QueryProject(path, "select count(*) from Barcodes").toInt();
    QVERIFY(layouts > 0);
    QCOMPARE(main->count(), layouts);
    QCOMPARE(total->count(), layouts);
    // The first entry equals the FullBarcode value that QueryProject returns for this query.
    QCOMPARE(main->itemText(0), QueryProject(path, "select FullBarcode from Barcodes"));
    QCOMPARE(Reload(), 0);
    QCOMPARE(main->count(), layouts);
    QCOMPARE(total->count(), layouts);
}

// A plain file created where the Vagora data folder belongs makes creating Data.mdb fail.
void TestProjectLoad::projectCannotBeCreatedAtStart()
{
    // A file where the data folder should be.
    QVERIFY(QDir().mkpath(Home() + QStringLiteral("/data/Tarvik")));
    QFile blocker(Home() + QStringLiteral("/data/Tarvik/Vagora"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    TMainForm *form = StartWindow({QStringLiteral("-0")});
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    // At least two messages: the creation error with its caption comes first, and the load failure
    // is last.
    QVERIFY(messages.size() >= 2);
    QCOMPARE(messages.first().text, QStringLiteral("Невозможно создать файл базы данных: ") + Home()
                                        + QStringLiteral("/data/Tarvik/Vagora/Data.mdb"));
    QCOMPARE(messages.first().caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.first().icon, Dialogs::Icon::Error);
    // The load then fails and the window still opens.
    QCOMPARE(messages.last().icon, Dialogs::Icon::Error);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

QTEST_MAIN(TestProjectLoad)
#include "TestProjectLoad.moc"
