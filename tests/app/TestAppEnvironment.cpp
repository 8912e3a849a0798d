// The start-up sequence without the window: folders, settings files, log,
// working project and language, as the program, the command line and the
// window tests run it.
#include "app/LeftoverTemporaryFiles.h"
#include "app/Log.h"
#include "app/ScaleLanguage.h"
#include "app/startup/AppEnvironment.h"
#include "project/ProjectImages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// One reporter call, recorded so that tests can check the order, text, caption and icon of each
// notice.
struct Notice
{
    QString text;
    QString caption;
    AppEnvironment::NoticeIcon icon;
};

// A missing or unreadable file reads as an empty text, so a test cannot tell it from an empty
// file.
QString ReadText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY here returns only from this helper, so a failed open is recorded as a failure while the
// calling test goes on.
void WriteText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// One value of the project file, or "<none>" when the query finds no row.
QString QueryValue(const QString &path, const QString &sql)
{
    QString result = QStringLiteral("<none>");
    {
        // The connection lives in this inner scope so that its last handle is gone before
        // removeDatabase, which otherwise warns that the connection is still in use.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(sql) && query.next())
                result = query.value(0).toString();
            else if (!query.isActive())
                result = QStringLiteral("<error>");
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    return result;
}

// Leaves the project as a program killed in the middle of a write transaction
// does: pages of the transaction already in the file and a hot journal holding
// the pages they replaced (a tiny cache makes the engine spill them early).
bool KillDuringWrite(const QString &path)
{
    // The update gives every Goods row a 30000-character Ingredients value, so the one-page cache
    // must spill changed pages to the file before any commit. SIGKILL then ends the process with
    // the transaction still open.
    const QString script =
        QStringLiteral("import os, signal, sqlite3, sys\n"
                       "con = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                       "con.execute('PRAGMA cache_size=1')\n"
                       "con.execute('BEGIN')\n"
                       "con.execute(\"UPDATE Goods SET Name = 'half written', Ingredients = "
                       "printf('%.30000c', 'x')\")\n"
                       "os.kill(os.getpid(), signal.SIGKILL)\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // Success needs a crash exit within 30 s and a nonempty journal beside the project.
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::CrashExit
           && QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}

} // namespace

class TestAppEnvironment : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void firstStart_data();
    void firstStart();
    void firstStartWritesTheProjectLast_data();
    void firstStartWritesTheProjectLast();
    void existingProjectIsKept();
    void logging_data();
    void logging();
    void projectCannotBeCreated();
    void damagedProjectIsReportedAndKept();
    void stateLeftByAKilledCopy_data();
    void stateLeftByAKilledCopy();
    void fileDialogStateLock_data();
    void fileDialogStateLock();
    void leftoverTemporaryFilesAtStart();

private:
    // Appends each notice in the order Start reports it.
    AppEnvironment::Reporter Recorder()
    {
        return
            [this](const QString &text, const QString &caption, AppEnvironment::NoticeIcon icon) {
                m_notices.append({text, caption, icon});
            };
    }

    // A fresh temporary home per test function, removed with its contents when it is replaced or
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
    QList<Notice> m_notices;
};

void TestAppEnvironment::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Data and config paths point into the temporary home. Every folder and settings file the
    // start creates therefore lands there, and each test starts from nothing.
    qputenv("XDG_DATA_HOME", m_home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home->path() + QStringLiteral("/config")).toLocal8Bit());
    m_notices.clear();
}

void TestAppEnvironment::firstStart_data()
{
    // Each row gives the command-line argument, the data folder it selects and the values the new
    // project must hold; the empty argument gets the same as "-2".
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("software"); // System "Software" as the image carries it
    QTest::addColumn<QString>("baseVersion");
    QTest::addColumn<QString>("mainLabelSize");
    QTest::addColumn<bool>("scalesTable");
    QTest::newRow("-0 Base") << "-0"
                             << "Vagora"
                             << "<none>"
                             << "1"
                             << "30" << false;
    QTest::newRow("-1 BasePlus") << "-1"
                                 << "LumoraDesign"
                                 << "1"
                                 << "1"
                                 << "40" << false;
    QTest::newRow("-2 DevaDaruDudozev") << "-2"
                                        << "LumoraDesignIntegration"
                                        << "2"
                                        << "3"
                                        << "40" << true;
    QTest::newRow("none") << ""
                          << "LumoraDesignIntegration"
                          << "2"
                          << "3"
                          << "40" << true;
}

void TestAppEnvironment::firstStart()
{
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    QFETCH(QString, software);
    QFETCH(QString, baseVersion);
    QFETCH(QString, mainLabelSize);
    QFETCH(bool, scalesTable);

    // The install folder is fixed, so the expected language folder can be derived from it below.
    AppEnvironment env(EditionFromArgument(argument), QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    // A first start must raise no notice; on failure the first notice's text is printed.
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.value(0).text));

    const QString maker = m_home->path() + QStringLiteral("/Tarvik/");
    const QString data = maker + folder + QLatin1Char('/');
    QCOMPARE(env.Paths().makerFolder, maker);
    QCOMPARE(env.Paths().dataFolder, data);
    QCOMPARE(env.Paths().projectDatabasePath, data + QStringLiteral("Data.mdb"));
    QVERIFY(QFileInfo(maker).isDir());
    QVERIFY(QFileInfo(data).isDir());
    QVERIFY(QFileInfo(maker + QStringLiteral("Ondrel")).isDir());
    QVERIFY(QFileInfo::exists(maker + QStringLiteral("Ondrel/Driver.ini")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("Log.txt")));
    // The log exists after the start but holds nothing yet.
    QCOMPARE(QFileInfo(data + QStringLiteral("Log.txt")).size(), 0);

    QSettings vagora(data + QStringLiteral("Vagora.ini"), QSettings::IniFormat);
    QCOMPARE(vagora.value(QStringLiteral("Settings/Logging")).toString(), QStringLiteral("1"));
    // The LCID is stored as uppercase hex, so 1049 would be stored as "419".
    QCOMPARE(vagora.value(QStringLiteral("Settings/LCID")).toString(),
             QString::number(SystemDefaultLcid(), 16).toUpper());
    QCOMPARE(env.Paths().languageFolder, QStringLiteral("/opt/lumora/Languages/")
                                             + LanguageFolderName(SystemDefaultLcid())
                                             + QLatin1Char('/'));

    const QString db = env.Paths().projectDatabasePath;
    QCOMPARE(QueryValue(db, QStringLiteral("select Value from System where Name = 'Software'")),
             software);
    QCOMPARE(QueryValue(db, QStringLiteral("select Value from System where Name = 'BaseVersion'")),
             baseVersion);
    QCOMPARE(
        QueryValue(db, QStringLiteral("select Value from Settings where Name = 'MainLabelSize'")),
        mainLabelSize);
    QCOMPARE(
        QueryValue(db, QStringLiteral("select count(*) from sqlite_master where name = 'Scales'")),
        scalesTable ? QStringLiteral("1") : QStringLiteral("0"));
    // Compaction leaves no temporary file behind.
    QCOMPARE(QDir(data).entryList(QStringList{QStringLiteral("mdb*")}, QDir::Files), QStringList());

    // The editions with the label editor get the empty project's editor files
    // with it, so the editor can be started at once.
    const bool design = folder != QLatin1String("Vagora");
    // Each editor file is paired with the stored image it must match byte for byte.
    const struct
    {
        const char *file;
        const char *image;
    } editorFiles[] = {{"db_ru.sdb", "LabelBaseRu"},
                       {"db_en.sdb", "LabelBaseEn"},
                       {"LabelFormats_ru.dat", "LabelDataRu"},
                       {"LabelFormats_en.dat", "LabelDataEn"}};
    for (const auto &editorFile : editorFiles) {
        const QString path = data + QString::fromLatin1(editorFile.file);
        QCOMPARE(QFileInfo::exists(path), design);
        if (design)
            QCOMPARE(ReadBytes(path), StoredImageData(QString::fromLatin1(editorFile.image)));
    }
}

void TestAppEnvironment::firstStartWritesTheProjectLast_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("folder");
    // Only the editions with the label editor write editor files, so the plain edition has no row
    // here.
    QTest::newRow("-1") << "-1"
                        << "LumoraDesign";
    QTest::newRow("-2") << "-2"
                        << "LumoraDesignIntegration";
}

// A start writes the empty project only when there is none, so the project
// must come after the label editor's files: a copy killed between them would
// otherwise leave an account whose editor files are never written.
void TestAppEnvironment::firstStartWritesTheProjectLast()
{
    QFETCH(QString, argument);
    QFETCH(QString, folder);
    const QString data = m_home->path() + QStringLiteral("/Tarvik/") + folder + QLatin1Char('/');
    // The data folder is made before the start so that it can be watched from its first file on.
    QVERIFY(QDir().mkpath(data));
    // IN_NONBLOCK lets the read loop below end once the queue is empty; IN_CREATE and IN_MOVED_TO
    // catch files created in the folder or renamed into it.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(inotify_add_watch(watch, QFile::encodeName(data).constData(), IN_CREATE | IN_MOVED_TO)
            >= 0);

    AppEnvironment env(EditionFromArgument(argument), QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    QVERIFY(m_notices.isEmpty());

    // Files in the order they took their names (linked or renamed into place).
    QStringList appeared;
    // Aligned for inotify_event, because one read may return several variable-length events.
    alignas(inotify_event) char buffer[64 * 1024];
    // Each event is the fixed header followed by len bytes of name, so the next one starts
    // sizeof(inotify_event) + len further on.
    for (ssize_t size; (size = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (const char *at = buffer; at < buffer + size;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            // Only a name's first appearance counts, so a file replaced later keeps its first
            // position.
            if (!name.isEmpty() && !appeared.contains(name))
                appeared << name;
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // The project and each editor file must have appeared, with every editor file before the
    // project; on failure the order seen is printed.
    const qsizetype project = appeared.indexOf(QStringLiteral("Data.mdb"));
    QVERIFY2(project >= 0, qPrintable(appeared.join(QLatin1Char(' '))));
    for (const char *editorFile :
         {"db_ru.sdb", "db_en.sdb", "LabelFormats_ru.dat", "LabelFormats_en.dat"}) {
        const qsizetype at = appeared.indexOf(QString::fromLatin1(editorFile));
        QVERIFY2(at >= 0 && at < project, qPrintable(appeared.join(QLatin1Char(' '))));
    }
}

void TestAppEnvironment::existingProjectIsKept()
{
    const QString data = m_home->path() + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    QVERIFY(QDir().mkpath(data));
    // A stored demo project that holds goods is written first; its goods count must be the same
    // after the start.
    QVERIFY(
        WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), data + QStringLiteral("Data.mdb")));
    const QString goods =
        QueryValue(data + QStringLiteral("Data.mdb"), QStringLiteral("select count(*) from Goods"));
    QVERIFY(goods.toInt() > 0);

    // The user's own formats file beside an existing project must come out of the start unchanged.
    const QByteArray formats("the formats the user made");
    WriteText(data + QStringLiteral("LabelFormats_ru.dat"), formats);

    AppEnvironment env(Edition::DesignIntegration, QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    QVERIFY(m_notices.isEmpty());
    QCOMPARE(
        QueryValue(env.Paths().projectDatabasePath, QStringLiteral("select count(*) from Goods")),
        goods);
    // The editor files beside an existing project are its own: left alone.
    QCOMPARE(ReadBytes(data + QStringLiteral("LabelFormats_ru.dat")), formats);
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("db_ru.sdb")));
}

void TestAppEnvironment::logging_data()
{
    QTest::addColumn<QByteArray>("vagora");
    QTest::addColumn<bool>("written");
    QTest::newRow("Logging=0") << QByteArray("[Settings]\nLogging=0\n") << false;
    QTest::newRow("Logging=1") << QByteArray("[Settings]\nLogging=1\n") << true;
    // A missing settings file means logging on, just as the first start writes Logging as 1.
    QTest::newRow("missing") << QByteArray() << true;
}

void TestAppEnvironment::logging()
{
    QFETCH(QByteArray, vagora);
    QFETCH(bool, written);
    const QString data = m_home->path() + QStringLiteral("/Tarvik/Vagora/");
    QVERIFY(QDir().mkpath(data));
    WriteText(data + QStringLiteral("Vagora.ini"), vagora);
    // A line left from the last run must be gone after the start in every row, even with logging
    // off.
    WriteText(data + QStringLiteral("Log.txt"), "12:00:00 left from the last run\r\n");

    AppEnvironment env(Edition::Plain, QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    QCOMPARE(ReadText(data + QStringLiteral("Log.txt")), QString());
    // The line must be a hh:mm:ss time, a space, the text and CRLF, with nothing before or after.
    WriteLog(QStringLiteral("connect 127.0.0.1:5001"));
    const QString log = ReadText(data + QStringLiteral("Log.txt"));
    if (written)
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^\\d\\d:\\d\\d:\\d\\d connect 127\\.0\\.0\\.1:5001\r\n$"))
                     .match(log)
                     .hasMatch(),
                 qPrintable(log));
    else
        QCOMPARE(log, QString());
}

void TestAppEnvironment::projectCannotBeCreated()
{
    // A file where the data folder should be: nothing can be written there.
    QVERIFY(QDir().mkpath(m_home->path() + QStringLiteral("/Tarvik")));
    // A plain file at the data folder's path makes folder creation, and every write inside it,
    // fail.
    WriteText(m_home->path() + QStringLiteral("/Tarvik/LumoraDesign"), "not a folder");

    AppEnvironment env(Edition::Design, QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    // Expects at least the four editor-file notices and then the project notice.
    QVERIFY(m_notices.size() >= 5);
    // Each label editor file that could not be written, in the order of "Создать",
    QStringList editorMessages;
    // The first four notices are compared as one list, so both their texts and their order count.
    for (const Notice &notice : m_notices.mid(0, 4))
        editorMessages << notice.text;
    const QString folder = m_home->path() + QStringLiteral("/Tarvik/LumoraDesign/");
    QCOMPARE(editorMessages,
             (QStringList{"Невозможно открыть файл " + folder + "db_ru.sdb",
                          "Невозможно открыть файл " + folder + "db_en.sdb",
                          "Невозможно открыть файл " + folder + "LabelFormats_ru.dat",
                          "Невозможно открыть файл " + folder + "LabelFormats_en.dat"}));
    // then the project itself.
    QCOMPARE(m_notices.at(4).text, QStringLiteral("Невозможно создать файл базы данных: ")
                                       + m_home->path()
                                       + QStringLiteral("/Tarvik/LumoraDesign/Data.mdb"));
    // The caption and icon are checked only on the project notice.
    QCOMPARE(m_notices.at(4).caption, QStringLiteral("Ошибка"));
    QCOMPARE(int(m_notices.at(4).icon), int(AppEnvironment::NoticeIcon::Error));
    // Start-up goes on: the driver settings are still prepared.
    QVERIFY(QFileInfo::exists(m_home->path() + QStringLiteral("/Tarvik/Ondrel/Driver.ini")));
}

void TestAppEnvironment::damagedProjectIsReportedAndKept()
{
    const QString data = m_home->path() + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    QVERIFY(QDir().mkpath(data));
    const QByteArray junk("this is not a project database, just text that happens to be here");
    WriteText(data + QStringLiteral("Data.mdb"), junk);

    AppEnvironment env(Edition::DesignIntegration, QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    // A damaged project raises exactly one notice, and it has no icon.
    QCOMPARE(m_notices.size(), 1);
    QVERIFY(!m_notices.first().text.isEmpty());
    QCOMPARE(int(m_notices.first().icon), int(AppEnvironment::NoticeIcon::None));
    // The junk is ASCII, so reading it as UTF-8 and back gives the same bytes; the start has not
    // touched the file.
    QCOMPARE(ReadText(data + QStringLiteral("Data.mdb")).toUtf8(), junk);
    // Start-up went on past the damaged project.
    QVERIFY(QFileInfo::exists(m_home->path() + QStringLiteral("/Tarvik/Ondrel/Driver.ini")));
}

// What a copy killed during its start-up writes leaves in the data folder: the
// next start comes up without a message, promptly, with the project as it was
// last committed.
void TestAppEnvironment::stateLeftByAKilledCopy_data()
{
    QTest::addColumn<bool>("writeCutShort");     // a project write transaction was under way
    QTest::addColumn<QStringList>("emptyFiles"); // files created but never written
    QTest::newRow("project write cut short") << true << QStringList();
    QTest::newRow("settings lock left empty")
        << false << QStringList{QStringLiteral("Vagora.ini.lock")};
}

void TestAppEnvironment::stateLeftByAKilledCopy()
{
    QFETCH(bool, writeCutShort);
    QFETCH(QStringList, emptyFiles);
    const QString data = m_home->path() + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    const QString project = data + QStringLiteral("Data.mdb");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), project));
    const QString namesSql = QStringLiteral("select group_concat(Name, '/') from Goods");
    // The goods names joined by '/' as last committed, to be compared after the start.
    const QString names = QueryValue(project, namesSql);
    // KillDuringWrite leaves half-written names in the file; only a rollback from the journal
    // brings back the committed ones.
    if (writeCutShort)
        QVERIFY2(KillDuringWrite(project), "the interrupted write left no journal");
    // Each listed file is created empty, as a copy killed between creating it and writing it
    // leaves it.
    for (const QString &name : emptyFiles)
        WriteText(data + name, QByteArray());

    AppEnvironment env(Edition::DesignIntegration, QStringLiteral("/opt/lumora"));
    QElapsedTimer started;
    started.start();
    env.Start(Recorder());
    // An abandoned settings lock used to hold the first settings write for
    // Qt's stale-lock time of 30 s; a start takes well under a second.
    QVERIFY2(started.elapsed() < 15000, qPrintable(QString::number(started.elapsed())));
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.value(0).text));

    QVERIFY(!QFileInfo::exists(project + QStringLiteral("-journal")));
    QCOMPARE(QueryValue(project, namesSql), names);
    // The recovered file must also pass quick_check.
    QCOMPARE(QueryValue(project, QStringLiteral("PRAGMA quick_check")), QStringLiteral("ok"));
    // The empty settings lock must have been removed by the start.
    QVERIFY(!QFileInfo::exists(data + QStringLiteral("Vagora.ini.lock")));
}

// Qt's file dialog keeps its state in "QtProject.conf" beside the user's
// other settings; a copy killed while saving it leaves an empty lock that
// would hold the next file dialog. One that a live copy holds stays.
void TestAppEnvironment::fileDialogStateLock_data()
{
    QTest::addColumn<bool>("held");
    QTest::newRow("left empty, nobody holds it") << false;
    QTest::newRow("empty, held by a copy creating it") << true;
}

void TestAppEnvironment::fileDialogStateLock()
{
    QFETCH(bool, held);
    const QString config = m_home->path() + QStringLiteral("/config/");
    QVERIFY(QDir().mkpath(config));
    const QString lock = config + QStringLiteral("QtProject.conf.lock");
    // An empty lock, as left by a copy killed while saving the dialog state.
    WriteText(lock, QByteArray());
    int holder = -1;
    if (held) {
        // An exclusive flock on its own descriptor does what a live copy still creating the lock
        // would do.
        holder = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
    }

    AppEnvironment env(Edition::DesignIntegration, QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.value(0).text));
    // The start removes the lock only when no one holds it.
    QCOMPARE(QFileInfo::exists(lock), held);
    if (held) {
        ::close(holder);
        return;
    }
    // The dialog's next save goes through at once.
    QElapsedTimer saving;
    saving.start();
    QSettings state(QSettings::UserScope, QStringLiteral("QtProject"));
    // Because init sets XDG_CONFIG_HOME, the dialog state file must resolve into the temporary
    // config folder.
    QCOMPARE(state.fileName(), config + QStringLiteral("QtProject.conf"));
    state.setValue(QStringLiteral("FileDialog/lastVisited"), QStringLiteral("file:///tmp"));
    state.sync();
    // The save must complete without a settings error and within the same 15 s bound.
    QCOMPARE(state.status(), QSettings::NoError);
    QVERIFY2(saving.elapsed() < 15000, qPrintable(QString::number(saving.elapsed())));
}

// A write killed in the program's own folders leaves its temporary file; the
// next start removes it unless it may still be written.
void TestAppEnvironment::leftoverTemporaryFilesAtStart()
{
    const QString data = m_home->path() + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    QVERIFY(QDir().mkpath(data));
    // Temporary files in the pattern the program leaves. The aged one must be removed, while the
    // fresh one stays.
    const QString old = data + QStringLiteral(".Товары.xlsx.lumora-Qw8rT2");
    const QString fresh = data + QStringLiteral(".Товары.docx.lumora-Zx4cV6");
    WriteText(old, "half a workbook");
    WriteText(fresh, "half a document");
    QFile oldFile(old);
    // Opened so that its modification time can be set on the open file.
    QVERIFY(oldFile.open(QIODevice::ReadWrite));
    // Setting the time twice LeftoverAgeSecs in the past puts the file well beyond the age at
    // which the start removes it.
    QVERIFY(oldFile.setFileTime(QDateTime::currentDateTime().addSecs(-2 * LeftoverAgeSecs),
                                QFileDevice::FileModificationTime));
    oldFile.close();

    AppEnvironment env(Edition::DesignIntegration, QStringLiteral("/opt/lumora"));
    env.Start(Recorder());
    QVERIFY(!QFileInfo::exists(old));
    // The file younger than LeftoverAgeSecs may still be being written, so it stays.
    QVERIFY(QFileInfo::exists(fresh));
}

// Runs without a GUI application object.
QTEST_GUILESS_MAIN(TestAppEnvironment)
#include "TestAppEnvironment.moc"
