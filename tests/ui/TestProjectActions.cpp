// The toolbar project actions: the save question, the dialogs, the messages
// and the project the window shows afterwards.
#include "WindowTestBase.h"

#include "project/DamagedProject.h"
#include "project/ProjectImages.h"
#include "project/ProjectSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <csignal>
#include <sys/resource.h>

namespace {

// The question asked before a project with goods is replaced; noGoodsNoQuestion shows it is not
// asked when there are none.
const QString kSaveQuestion = QStringLiteral("Сохранить текущий проект в файл?");

// The number of rows in Goods. A result that is not a number, such as "<error>", gives 0 through
// toInt.
int GoodsIn(const QString &path)
{
    return QueryProject(path, QStringLiteral("select count(*) from Goods")).toInt();
}

// The whole file, or an empty array when it cannot be opened, so a missing file compares equal to
// an empty one.
QByteArray Bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs the statements on the file with the helper that also damages projects; the callers expect
// true.
bool Execute(const QString &path, const QStringList &statements)
{
    return DamagedProject::Sql(path, statements);
}

// While it lives, no file of this process may grow past bytes: a write past
// it fails as on a full disk (whoever runs the test).
class FileSizeLimit
{
public:
    // Lowers only the soft limit and keeps the hard one, so the destructor may raise it again.
    // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
    // process.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler = nullptr;
};

} // namespace

// Dialog answers and file names are queued before the click that needs them, and TakeMessages
// collects what was shown, so each test checks its messages and dialogs afterwards.
class TestProjectActions : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init() { InitAccount(); }
    void cleanup() { CleanupWindow(); }

    void noGoodsNoQuestion_data();
    void noGoodsNoQuestion();
    void saveQuestion_data();
    void saveQuestion();
    void demoOpensGoodsPage();
    void saveWithEditorFiles_data();
    void saveWithEditorFiles();
    void saveEmptiesSearch();
    void openProject_data();
    void openProject();
    void openUnusableFile_data();
    void openUnusableFile();
    void openDamagedProject_data();
    void openDamagedProject();
    void failedCreateKeepsProject_data();
    void failedCreateKeepsProject();
    void openReadOnlyProject();
    void openVanishedFileKeepsProject();
    void dialogsStartInDocumentsThenTheLastFolder();

private:
    // The action and the load it ends with.
    void Click(const char *button)
    {
        // click() fires the button without a mouse event. FinishLoad then lets the load started by
        // the action end before anything is checked.
        Find<QToolButton>(button)->click();
        FinishLoad();
    }
    // The object name of the visible sheet, such as "SheetGoods".
    QString CurrentPage() const { return Form()->Pages()->currentWidget()->objectName(); }
    void ExpectOpenRefused(TMainForm *form, const QString &chosen, const QString &message);
    // A demonstration project as the working copy of the running edition.
    TMainForm *StartWithDemo(const QString &argument, const QString &image, const QString &folder);
};

// Puts the stored image into the folder as the working copy before the window starts with
// argument. The startup messages are dropped, so later counts cover only the test's own actions.
TMainForm *TestProjectActions::StartWithDemo(const QString &argument, const QString &image,
                                             const QString &folder)
{
    PutProject(image, folder);
    TMainForm *form = StartWindow({argument});
    TakeMessages();
    return form;
}

void TestProjectActions::noGoodsNoQuestion_data()
{
    // Each row gives the toolbar button, the sheet shown afterwards, and how many file dialogs it
    // opens. The window starts without goods, so no save question comes before any of them.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("fileDialogs");
    QTest::newRow("new") << "ButtonNew"
                         << "SheetLabels" << 0;
    QTest::newRow("demo") << "ButtonDemo"
                          << "SheetGoods" << 0;
    QTest::newRow("open, cancelled") << "ButtonOpen"
                                     << "SheetKeys" << 1;
}

void TestProjectActions::noGoodsNoQuestion()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(int, fileDialogs);
    TMainForm *form = StartWindow();
    TakeMessages();
    form->Pages()->setCurrentWidget(form->SheetKeys());
    // The QByteArray from toLatin1 lives until the end of the statement, which is long enough for
    // Click.
    Click(button.toLatin1().constData());
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(Dialogs::FileDialogs().size(), fileDialogs);
    QCOMPARE(CurrentPage(), page);
    if (fileDialogs) {
        const Dialogs::FileRecord open = Dialogs::FileDialogs().first();
        QVERIFY(!open.save);
        QCOMPARE(open.title, QStringLiteral("Открыть файл базы"));
        QCOMPARE(open.filter, QStringLiteral("Файл базы (*.mdb)"));
        QCOMPARE(open.defaultSuffix, QStringLiteral("mdb"));
    }
}

void TestProjectActions::saveQuestion_data()
{
    // A goodsAfter of -1 means the count stays as it was before.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("goodsAfter"); // -1: as before
    QTest::newRow("new, cancel") << "ButtonNew" << int(Dialogs::Answer::Cancel) << false << -1;
    QTest::newRow("new, no") << "ButtonNew" << int(Dialogs::Answer::No) << true << 0;
    // Yes with the save dialog cancelled still goes on. New leaves an empty project, and Demo
    // writes a fresh demonstration project whose count equals the old one but whose marked row is
    // gone.
    QTest::newRow("new, yes, save cancelled")
        << "ButtonNew" << int(Dialogs::Answer::Yes) << true << 0;
    QTest::newRow("demo, cancel") << "ButtonDemo" << int(Dialogs::Answer::Cancel) << false << -1;
    QTest::newRow("demo, yes, save cancelled")
        << "ButtonDemo" << int(Dialogs::Answer::Yes) << true << -1;
    QTest::newRow("open, cancel") << "ButtonOpen" << int(Dialogs::Answer::Cancel) << false << -1;
}

void TestProjectActions::saveQuestion()
{
    QFETCH(QString, button);
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    QFETCH(int, goodsAfter);
    // Edition "-2" with the integration demonstration project, which has goods, so every button
    // asks first.
    TMainForm *form = StartWithDemo("-2", "DemoDevaDaruDudozev", "LumoraDesignIntegration");
    const QString path = form->Paths().projectDatabasePath;
    const int goodsBefore = GoodsIn(path);
    QVERIFY(goodsBefore > 0);
    // Marks the working copy, so a replaced file shows.
    QVERIFY(QueryProject(path, "update Goods set VisibleName = 'marked' where ID = "
                               "(select min(ID) from Goods)")
            != "<error>");
    const QString marked = "select count(*) from Goods where VisibleName = 'marked'";

    Dialogs::QueueAnswer(Dialogs::Answer(answer));
    Dialogs::QueueFileName(QString()); // the save dialog is cancelled
    Click(button.toLatin1().constData());

    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.first().text, kSaveQuestion);
    QCOMPARE(messages.first().caption, QStringLiteral("Запрос на сохранение проекта"));
    QCOMPARE(messages.first().buttons, Dialogs::Buttons::YesNoCancel);
    // The question is the only message; a cancelled save adds no other.
    QCOMPARE(messages.size(), 1);

    const QList<Dialogs::FileRecord> files = Dialogs::FileDialogs();
    // Yes opens the save dialog, whose proposed name must match the pattern below; Cancel opens no
    // dialog at all.
    if (answer == int(Dialogs::Answer::Yes)) {
        QVERIFY(files.size() >= 1);
        QVERIFY(files.first().save);
        QCOMPARE(files.first().title, QStringLiteral("Сохранить файл базы"));
        QCOMPARE(files.first().filter, QStringLiteral("Файл базы (*.mdb)"));
        // The name is "Люмора", then digit groups of two, two and four, a space, three pairs of
        // digits joined by hyphens, and ".mdb".
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^Люмора \\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d-\\d\\d\\.mdb$"))
                     .match(files.first().proposedName)
                     .hasMatch(),
                 qPrintable(files.first().proposedName));
    } else if (answer == int(Dialogs::Answer::Cancel)) {
        QCOMPARE(files.size(), 0);
    }
    QCOMPARE(QueryProject(path, marked), replaced ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(GoodsIn(path), goodsAfter < 0 ? goodsBefore : goodsAfter);
    // ProjectHasGoods must follow what the working copy holds now.
    QCOMPARE(form->ProjectHasGoods(), GoodsIn(path) > 0);
}

void TestProjectActions::demoOpensGoodsPage()
{
    // Starts with "-0" and no goods, so Demo asks nothing.
    TMainForm *form = StartWindow({QStringLiteral("-0")});
    TakeMessages();
    Click("ButtonDemo");
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(CurrentPage(), QStringLiteral("SheetGoods"));
    QVERIFY(form->ProjectHasGoods());
    // The Plain demonstration image has no Software row, and none is written.
    QCOMPARE(QueryProject(form->Paths().projectDatabasePath,
                          "select Value from System where Name = 'Software'"),
             QStringLiteral("<none>"));

    // New makes an empty project stamped with the edition.
    Dialogs::QueueAnswer(Dialogs::Answer::No);
    // The demonstration project now has goods, so New asks once, answered No. It leaves an empty
    // project on the labels sheet whose System table holds Software = "0".
    Click("ButtonNew");
    QCOMPARE(TakeMessages().size(), 1);
    QCOMPARE(CurrentPage(), QStringLiteral("SheetLabels"));
    QVERIFY(!form->ProjectHasGoods());
    QCOMPARE(QueryProject(form->Paths().projectDatabasePath,
                          "select Value from System where Name = 'Software'"),
             QStringLiteral("0"));
}

void TestProjectActions::saveWithEditorFiles_data()
{
    // The LCID written to the driver settings decides which editor files are copied beside the
    // saved project: 409 picks the _en files and 419 the _ru ones.
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("formats");
    QTest::newRow("409") << "409"
                         << "db_en.sdb"
                         << "LabelFormats_en.dat";
    QTest::newRow("419") << "419"
                         << "db_ru.sdb"
                         << "LabelFormats_ru.dat";
}

void TestProjectActions::saveWithEditorFiles()
{
    QFETCH(QString, lcid);
    QFETCH(QString, database);
    QFETCH(QString, formats);
    TMainForm *form = StartWindow({QStringLiteral("-1")});
    TakeMessages();
    // The label-editor files of an empty project are written by New.
    Click("ButtonNew");
    QCOMPARE(TakeMessages().size(), 0);
    const QString data = form->Paths().dataFolder;
    // New has already written both editor files for the row into the data folder.
    QVERIFY(QFileInfo::exists(data + database));
    QVERIFY(QFileInfo::exists(data + formats));
    QFile ini(form->Paths().driverSettingsPath);
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Rewrites the driver settings with CRLF lines: a [Settings] section holding only the LCID.
    ini.write("[Settings]\r\nLCID=" + lcid.toLatin1() + "\r\n");
    ini.close();

    const QString chosen = Home() + QStringLiteral("/Магазин 1.mdb");
    Dialogs::QueueFileName(chosen);
    Click("ButtonSave");
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, QStringLiteral("База сохранена в файл: ") + chosen);
    QCOMPARE(messages.first().caption, QStringLiteral("Результат сохранения"));
    QCOMPARE(messages.first().buttons, Dialogs::Buttons::Ok);
    // The chosen file is a byte copy of the working copy. "Магазин 1.sdb" and "Магазин 1.dat" copy
    // the editor files picked by the LCID, named from the chosen file's stem.
    QCOMPARE(Bytes(chosen), Bytes(form->Paths().projectDatabasePath));
    QCOMPARE(Bytes(Home() + QStringLiteral("/Магазин 1.sdb")), Bytes(data + database));
    QCOMPARE(Bytes(Home() + QStringLiteral("/Магазин 1.dat")), Bytes(data + formats));
    // The window is connected again.
    QVERIFY(form->ProjectDatabase().isOpen());
    // A reload after the save must return 0.
    QCOMPARE(Reload(), 0);
}

void TestProjectActions::saveEmptiesSearch()
{
    TMainForm *form = StartWithDemo("-2", "DemoDevaDaruDudozev", "LumoraDesignIntegration");
    auto *search = Find<QLineEdit>("EditSearch");
    search->setText(QStringLiteral("xyz"));
    const QString chosen = Home() + QStringLiteral("/all.mdb");
    Dialogs::QueueFileName(chosen);
    // Called directly, SaveProjectAs returns 1 and leaves the search text alone. FinishLoad is
    // needed because no Click ran.
    QCOMPARE(form->SaveProjectAs(), 1);
    FinishLoad();
    QCOMPARE(search->text(), QStringLiteral("xyz")); // only the toolbar action empties it
    Dialogs::QueueFileName(chosen);
    Click("ButtonSave");
    // The toolbar Save empties the search. The saved file still holds as many items as the working
    // copy, so the "xyz" filter never limited what was saved.
    QCOMPARE(search->text(), QString());
    QCOMPARE(GoodsIn(chosen), GoodsIn(form->Paths().projectDatabasePath));
    QVERIFY(GoodsIn(chosen) > 0);
}

void TestProjectActions::openProject_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("page");
    // A project with goods opens on the goods sheet, and one without goods on the labels sheet.
    QTest::newRow("with goods") << "DemoDevaDaruDudozev"
                                << "SheetGoods";
    QTest::newRow("without goods") << "DevaDaruDudozev"
                                   << "SheetLabels";
}

void TestProjectActions::openProject()
{
    QFETCH(QString, image);
    QFETCH(QString, page);
    TMainForm *form = StartWindow();
    TakeMessages();
    // Starts on the scales sheet so the switch of sheet can be seen.
    form->Pages()->setCurrentWidget(form->SheetScales());
    const QString chosen = Home() + QStringLiteral("/shop.mdb");
    QVERIFY(WriteStoredImage(image, chosen));
    Dialogs::QueueFileName(chosen);
    Click("ButtonOpen");
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(CurrentPage(), page);
    // The chosen file's goods appear at the working copy's own path, so the file is copied in
    // rather than opened in place.
    QCOMPARE(GoodsIn(form->Paths().projectDatabasePath), GoodsIn(chosen));
    QCOMPARE(form->ProjectHasGoods(), GoodsIn(chosen) > 0);
}

void TestProjectActions::openUnusableFile_data()
{
    QTest::addColumn<QString>("image"); // empty: a text file
    QTest::addColumn<int>("keepBytes"); // > 0: the image cut after that many bytes
    QTest::addColumn<QString>("sql");   // run on the chosen file
    QTest::addColumn<QString>("message");
    // The refusal for any file that is not a usable project; a project of another edition gets its
    // own message.
    const QString badFormat =
        QStringLiteral("Неверный формат файла базы данных. Выберите другой файл.");
    QTest::newRow("another edition")
        << "DemoBase" << 0 << ""
        << "Формат базы данных несовместим с этой программой. Выберите другой файл.";
    QTest::newRow("not a database") << "" << 0 << "" << badFormat;
    QTest::newRow("truncated after its header page")
        << "DemoDevaDaruDudozev" << 4096 << "" << badFormat;
    QTest::newRow("truncated mid-header") << "DemoDevaDaruDudozev" << 50 << "" << badFormat;
    // A keepBytes of -1 gives qMax(-1, 0) = 0, an empty file. A value of 0 leaves the image whole,
    // and 4096 or 50 cut it after that many bytes.
    QTest::newRow("empty file") << "DemoDevaDaruDudozev" << -1 << "" << badFormat;
    QTest::newRow("no Barcodes table")
        << "DemoDevaDaruDudozev" << 0 << "drop table Barcodes" << badFormat;
    QTest::newRow("no System table")
        << "DemoDevaDaruDudozev" << 0 << "drop table System" << badFormat;
    QTest::newRow("Goods without Price")
        << "DemoDevaDaruDudozev" << 0 << "alter table Goods drop column Price" << badFormat;
}

void TestProjectActions::openUnusableFile()
{
    QFETCH(QString, image);
    QFETCH(int, keepBytes);
    QFETCH(QString, sql);
    QFETCH(QString, message);
    // The working project has goods, so every open first asks the save question.
    TMainForm *form = StartWithDemo("-2", "DemoDevaDaruDudozev", "LumoraDesignIntegration");
    const QString chosen = Home() + QStringLiteral("/other.mdb");
    if (image.isEmpty()) {
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short semicolon-separated text that is not a database.
        file.write("name;price\nmilk;1,00\n");
    } else {
        QVERIFY(WriteStoredImage(image, chosen));
        // The SQL runs on the whole image, before any cut.
        if (!sql.isEmpty())
            QVERIFY(DamagedProject::Sql(chosen, {sql}));
        if (keepBytes != 0)
            QVERIFY(QFile::resize(chosen, qMax(keepBytes, 0)));
    }
    ExpectOpenRefused(form, chosen, message);
}

// Opens chosen (answering No to the save question) and checks that it is
// refused with message while the working project stays exactly as it was.
void TestProjectActions::ExpectOpenRefused(TMainForm *form, const QString &chosen,
                                           const QString &message)
{
    const QString working = form->Paths().projectDatabasePath;
    const QString dataFolder = form->Paths().dataFolder;
    // Companions beside the chosen file, which must not replace the editor's files either.
    const QString stem = chosen.left(chosen.size() - 3);
    for (const QString &suffix : {QStringLiteral("sdb"), QStringLiteral("dat")}) {
        QFile companion(stem + suffix);
        QVERIFY(companion.open(QIODevice::WriteOnly));
        companion.write("companion of an unusable file");
    }
    // Snapshot of every file in the data folder by name; the working copy Data.mdb must be among
    // them.
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(dataFolder).entryList(QDir::Files))
        before.insert(name, Bytes(dataFolder + name));
    QVERIFY(before.contains(QStringLiteral("Data.mdb")));
    const int goods = GoodsIn(working);
    QVERIFY(goods > 0);
    // Switches to the keys sheet, to show that the refusal leaves the page alone.
    form->Pages()->setCurrentWidget(form->SheetKeys());
    const QByteArray chosenBytes = Bytes(chosen);

    Dialogs::QueueAnswer(Dialogs::Answer::No);
    Dialogs::QueueFileName(chosen);
    Click("ButtonOpen");
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    // The save question, answered No, comes first, then the refusal as an error with no caption.
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).text, kSaveQuestion);
    QCOMPARE(messages.at(1).text, message);
    QCOMPARE(messages.at(1).caption, QString());
    QCOMPARE(messages.at(1).icon, Dialogs::Icon::Error);
    // The working project and the editor's files byte for byte as they were,
    // still shown; the chosen file untouched.
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QVERIFY2(Bytes(dataFolder + it.key()) == it.value(), qPrintable(it.key()));
    // No file was added to or removed from the data folder.
    QCOMPARE(QDir(dataFolder).entryList(QDir::Files), before.keys());
    QVERIFY(form->ProjectDatabase().isOpen());
    QVERIFY(form->ProjectHasGoods());
    // The goods grid still shows every old row.
    QCOMPARE(Find<QTableView>("GridGoods")->model()->rowCount(), goods);
    QCOMPARE(CurrentPage(), QStringLiteral("SheetKeys"));
    QCOMPARE(Bytes(chosen), chosenBytes);
    // The Open button is usable again after the refusal.
    QVERIFY(Find<QToolButton>("ButtonOpen")->isEnabled());
}

void TestProjectActions::openDamagedProject_data()
{
    // Each kind of damage is made by DamagedProject::Make from an intact copy of the demonstration
    // image.
    QTest::addColumn<ProjectDamage>("damage");
    QTest::newRow("cut short by 100 bytes") << ProjectDamage::CutShort100;
    QTest::newRow("cut short by 1000 bytes") << ProjectDamage::CutShort1000;
    QTest::newRow("cut short by 3000 bytes") << ProjectDamage::CutShort3000;
    QTest::newRow("Goods page overwritten") << ProjectDamage::GoodsPageOverwritten;
    QTest::newRow("index pointing nowhere") << ProjectDamage::IndexPointsNowhere;
    QTest::newRow("Settings index stale") << ProjectDamage::SettingsIndexStale;
    QTest::newRow("MainTemplates index stale") << ProjectDamage::MainTemplatesIndexStale;
}

void TestProjectActions::openDamagedProject()
{
    // Each of these opens and answers its first queries.
    QFETCH(ProjectDamage, damage);
    TMainForm *form = StartWithDemo("-2", "DemoDevaDaruDudozev", "LumoraDesignIntegration");
    const QString intact = Home() + QStringLiteral("/intact.mdb");
    const QString chosen = Home() + QStringLiteral("/damaged.mdb");
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), intact));
    QVERIFY(DamagedProject::Make(intact, chosen, damage));
    // The damaged file gets the same bad-format refusal as the unusable ones.
    ExpectOpenRefused(form, chosen,
                      QStringLiteral("Неверный формат файла базы данных. Выберите другой файл."));
}

void TestProjectActions::failedCreateKeepsProject_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Создать") << "ButtonNew";
    QTest::newRow("Демо-режим") << "ButtonDemo";
}

void TestProjectActions::failedCreateKeepsProject()
{
    // The working project holds the user's goods; the new image cannot be
    // written (the file size limit stands for a full disk, which stops root too).
    QFETCH(QString, button);
    TMainForm *form = StartWithDemo("-2", "DemoDevaDaruDudozev", "LumoraDesignIntegration");
    const QString working = form->Paths().projectDatabasePath;
    // Adds item 777, so the working copy holds goods that no image has. Reload picks it up, and
    // its messages are dropped.
    QVERIFY(Execute(working, {QStringLiteral("insert into Goods (ID, PLU, Code, VisibleName) "
                                             "values (777, 777, '777', 'Своя колбаса')")}));
    QCOMPARE(Reload(), 0);
    TakeMessages();
    form->Pages()->setCurrentWidget(form->SheetSettings());
    // Byte snapshot of the working copy, taken after the insert.
    const QByteArray before = Bytes(working);

    Dialogs::QueueAnswer(Dialogs::Answer::No);
    {
        // Only the click runs under the 1024-byte limit. Leaving the block lifts it before any
        // check reads or writes files.
        const FileSizeLimit limit(1024);
        Click(button.toLatin1().constData());
    }
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    // Other messages may come between the question, which is first, and the error, which is last
    // and names the data folder's Data.mdb.
    QVERIFY(messages.size() >= 2);
    QCOMPARE(messages.first().text, kSaveQuestion);
    QCOMPARE(messages.last().text, QStringLiteral("Невозможно создать файл базы данных: ")
                                       + form->Paths().dataFolder + QStringLiteral("Data.mdb"));
    QCOMPARE(messages.last().icon, Dialogs::Icon::Error);
    // The working copy is byte for byte unchanged, item 777 survives, and the sheet stays the
    // same.
    QCOMPARE(Bytes(working), before);
    QVERIFY(form->ProjectHasGoods());
    QCOMPARE(QueryProject(working, "select VisibleName from Goods where ID = 777"),
             QStringLiteral("Своя колбаса"));
    QCOMPARE(CurrentPage(), QStringLiteral("SheetSettings"));
    // Only Data.mdb matches Data.mdb*, so the failed write left no file with a longer name beside
    // it.
    QCOMPARE(QDir(form->Paths().dataFolder).entryList({QStringLiteral("Data.mdb*")}, QDir::Files),
             QStringList{QStringLiteral("Data.mdb")});
}

void TestProjectActions::openReadOnlyProject()
{
    TMainForm *form = StartWindow();
    TakeMessages();
    const QString chosen = Home() + QStringLiteral("/readonly.mdb");
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), chosen));
    // Read permission for owner and group only, with no write permission.
    QVERIFY(QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    Dialogs::QueueFileName(chosen);
    Click("ButtonOpen");
    // Opening needs no write access to the chosen file: there is no message, and the goods sheet
    // is shown.
    QCOMPARE(TakeMessages().size(), 0);
    QCOMPARE(CurrentPage(), QStringLiteral("SheetGoods"));
    // The working copy is writable even though the chosen file is not.
    const QString working = form->Paths().projectDatabasePath;
    QVERIFY(QFileInfo(working).isWritable());
    // KeysQuantity set to 64 reaches only the working copy; the chosen file keeps its stored "8".
    QVERIFY(WriteSetting(form->ProjectDatabase(), QStringLiteral("KeysQuantity"),
                         QStringLiteral("64")));
    QCOMPARE(QueryProject(working, "select Value from Settings where Name = 'KeysQuantity'"),
             QStringLiteral("64"));
    QCOMPARE(QueryProject(chosen, "select Value from Settings where Name = 'KeysQuantity'"),
             QStringLiteral("8"));
}

void TestProjectActions::openVanishedFileKeepsProject()
{
    TMainForm *form = StartWithDemo("-2", "DemoDevaDaruDudozev", "LumoraDesignIntegration");
    const QString working = form->Paths().projectDatabasePath;
    const int goods = GoodsIn(working);
    QVERIFY(goods > 0);
    // The dialog returns a file that is gone by the time it is copied.
    Dialogs::QueueAnswer(Dialogs::Answer::No);
    Dialogs::QueueFileName(Home() + QStringLiteral("/vanished.mdb"));
    Click("ButtonOpen");
    const QList<Dialogs::MessageRecord> messages = TakeMessages();
    // Only the save question is shown; the missing file adds no message. The working goods and a
    // reload are as before.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.at(0).text, kSaveQuestion);
    QCOMPARE(GoodsIn(working), goods);
    QVERIFY(form->ProjectHasGoods());
    QCOMPARE(Reload(), 0);
}

void TestProjectActions::dialogsStartInDocumentsThenTheLastFolder()
{
    // An account whose documents folder is ~/Documents.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The guard puts both variables back however the test ends, including the early return of a
    // failed check.
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", oldHome);
        qputenv("XDG_CONFIG_HOME", oldConfig);
    });
    // With HOME and the config home inside the test home, the documents folder resolves to
    // Home()/Documents, which must exist.
    qputenv("HOME", QFile::encodeName(Home()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Home() + QStringLiteral("/.config")));
    QVERIFY(QDir().mkpath(Home() + QStringLiteral("/Documents")));
    QVERIFY(QDir().mkpath(Home() + QStringLiteral("/saved")));

    StartWindow();
    TakeMessages();
    Dialogs::QueueFileName(QString()); // cancelled
    Click("ButtonOpen");
    // The first open dialog starts in Documents.
    QCOMPARE(Dialogs::FileDialogs().last().folder, Home() + QStringLiteral("/Documents"));

    Dialogs::QueueFileName(Home() + QStringLiteral("/saved/shop.mdb"));
    Click("ButtonSave");
    // The save dialog starts in Documents too, because the cancelled open chose no folder.
    QCOMPARE(Dialogs::FileDialogs().last().folder, Home() + QStringLiteral("/Documents"));
    TakeMessages();
    Dialogs::QueueFileName(QString());
    Click("ButtonOpen");
    // After the save into "saved", the next open starts in that folder, where the last file was
    // chosen.
    QCOMPARE(Dialogs::FileDialogs().last().folder, Home() + QStringLiteral("/saved"));
}

QTEST_MAIN(TestProjectActions)
#include "TestProjectActions.moc"
