/*
 * Tests the project file functions against a new folder tree made for each test: a maker folder
 * holding a data folder (the working Data.mdb and the editor files) and a driver folder for
 * Driver.ini. Each test builds a ProjectFileContext for edition 0, 1 or 2 through Context, lays
 * out files, then calls create, open, save or compaction and compares bytes against stored images
 * or text it wrote itself. The rows show that edition 0 writes and carries only the database,
 * while editions 1 and 2 also handle an .sdb/.dat pair chosen by the driver's LCID.
 */
#include "app/FileWriting.h"
#include "project/ProjectCompaction.h"
#include "project/ProjectFiles.h"
#include "project/ProjectImages.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unreadable or missing file yields an empty array, so a comparison against a missing file is a
// comparison against empty bytes.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is truncated and rewritten. A failed QVERIFY returns only from this helper, so the
// calling test goes on and fails at a later comparison.
void WriteText(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

class TestProjectFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void createProject_data();
    void createProject();
    void createReplacesWorkingCopy();
    void createReportsEveryFailedFile_data();
    void createReportsEveryFailedFile();
    void openCopiesDatabaseAndCompanions_data();
    void openCopiesDatabaseAndCompanions();
    void openWithoutSdbKeepsEditorFiles();
    void openOfMissingFileKeepsWorkingCopy();
    void openFailureMessages();
    void editorFormatsAfterOpen();
    void proposedFileName();
    void saveCopiesDatabaseAndCompanions_data();
    void saveCopiesDatabaseAndCompanions();
    void saveWithoutCompanionSavesDatabaseOnly();
    void saveFailureIsReported();
    void dialogTexts();
    void replacedFilesKeepTheirAccess_data();
    void replacedFilesKeepTheirAccess();
    void driverIniIsReadAsWritten_data();
    void driverIniIsReadAsWritten();

private:
    // Brace order follows the context's fields: edition, then the maker, data and driver folders.
    ProjectFileContext Context(int edition) const { return {edition, m_maker, m_data, m_driver}; }
    // Creates the driver folder first, because the QSettings file is written into it when ini is
    // destroyed at the end of this scope.
    void SetDriverLcid(const QString &lcid)
    {
        QDir().mkpath(m_driver);
        QSettings ini(m_driver + "Driver.ini", QSettings::IniFormat);
        ini.setValue("Settings/LCID", lcid);
    }

    // Held by pointer so that init can replace it; the reset destroys the previous temporary
    // folder with everything the last test left in it.
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_maker, m_data, m_driver;
};

// Qt Test runs init before every test function, so no test sees files from another.
void TestProjectFiles::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    // Each folder path ends in a slash, so the tests build file paths by plain concatenation such
    // as m_data + "Data.mdb".
    m_maker = m_root->filePath("Tarvik/");
    m_data = m_maker + "LumoraDesign/";
    m_driver = m_maker + "Ondrel/";
    // Only the data folder is created. The driver folder stays missing until a test makes it, and
    // editorFormatsAfterOpen depends on that.
    QVERIFY(QDir().mkpath(m_data));
}

void TestProjectFiles::createProject_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QStringList>("editorImages"); // db_ru, db_en, formats_ru, formats_en
    const QStringList empty = {"LabelBaseRu", "LabelBaseEn", "LabelDataRu", "LabelDataEn"};
    const QStringList demo = {"LabelDemoBaseRu", "LabelDemoBaseEn", "LabelDemoDataRu",
                              "LabelDemoDataEn"};
    // An empty editor list marks edition 0: no editor files may be written and the hand-over
    // callback must not run.
    QTest::newRow("new plain") << 0 << false << "Base" << QStringList();
    QTest::newRow("new design") << 1 << false << "BasePlus" << empty;
    QTest::newRow("new integration") << 2 << false << "DevaDaruDudozev" << empty;
    QTest::newRow("demo plain") << 0 << true << "DemoBase" << QStringList();
    QTest::newRow("demo design") << 1 << true << "DemoBasePlus" << demo;
    QTest::newRow("demo integration") << 2 << true << "DemoDevaDaruDudozev" << demo;
}

void TestProjectFiles::createProject()
{
    QFETCH(int, edition);
    QFETCH(bool, demo);
    QFETCH(QString, image);
    QFETCH(QStringList, editorImages);

    const QStringList editorFiles = {"db_ru.sdb", "db_en.sdb", "LabelFormats_ru.dat",
                                     "LabelFormats_en.dat"};
    // The callback counts its calls and records whether all four editor files already existed when
    // it ran; a single missing file makes the flag false.
    int handOvers = 0;
    bool editorFilesBeforeHandOver = false;
    const auto messages =
        CreateProjectFiles(Context(edition), demo ? ProjectKind::Demo : ProjectKind::Empty, [&] {
            ++handOvers;
            editorFilesBeforeHandOver = true;
            for (const QString &f : editorFiles)
                editorFilesBeforeHandOver &= QFile::exists(m_data + f);
        });
    QVERIFY(messages.isEmpty());
    QCOMPARE(ReadAll(m_data + "Data.mdb"), StoredImageData(image));
    if (editorImages.isEmpty()) {
        QCOMPARE(handOvers, 0);
        for (const QString &f : editorFiles)
            QVERIFY(!QFile::exists(m_data + f));
    } else {
        QCOMPARE(handOvers, 1);
        QVERIFY(editorFilesBeforeHandOver);
        for (int i = 0; i < editorFiles.size(); ++i) {
            const QByteArray expected = StoredImageData(editorImages[i]);
            // Guards the comparison below, which would also pass if the stored image and the read
            // file were both empty.
            QVERIFY(!expected.isEmpty());
            QCOMPARE(ReadAll(m_data + editorFiles[i]), expected);
        }
    }
}

void TestProjectFiles::createReplacesWorkingCopy()
{
    // Fills the working copy and a formats file with other content beforehand; creating a project
    // must overwrite both with the stored images.
    WriteText(m_data + "Data.mdb", QByteArray(300000, 'g'));
    WriteText(m_data + "LabelFormats_ru.dat", "edited by the label editor");
    QVERIFY(CreateProjectFiles(Context(1), ProjectKind::Empty).isEmpty());
    QCOMPARE(ReadAll(m_data + "Data.mdb"), StoredImageData("BasePlus"));
    QCOMPARE(ReadAll(m_data + "LabelFormats_ru.dat"), StoredImageData("LabelDataRu"));
}

void TestProjectFiles::createReportsEveryFailedFile_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("new plain") << 0 << false << QStringList();
    QTest::newRow("new design") << 1 << false
                                << QStringList{"db_ru.sdb", "db_en.sdb", "LabelFormats_ru.dat",
                                               "LabelFormats_en.dat"};
    // The demo row uses the demo file names, so the failing names follow the project kind.
    QTest::newRow("demo integration")
        << 2 << true
        << QStringList{"db_demo_ru.sdb", "db_demo_en.sdb", "LabelFormatsDemo_ru.dat",
                       "LabelFormatsDemo_en.dat"};
}

// Every write fails, so one error is expected for each editor file in the row's order, then one
// for the database last. For edition 0 names is empty and the database message is the only one.
void TestProjectFiles::createReportsEveryFailedFile()
{
    QFETCH(int, edition);
    QFETCH(bool, demo);
    QFETCH(QStringList, names);
    QVERIFY(QDir(m_data).removeRecursively()); // nothing can be written there
    const auto messages =
        CreateProjectFiles(Context(edition), demo ? ProjectKind::Demo : ProjectKind::Empty);
    QCOMPARE(messages.size(), names.size() + 1);
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(messages[i].text, "Невозможно открыть файл " + m_data + names[i]);
        QCOMPARE(messages[i].caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages[i].kind, ProjectMessage::Error);
    }
    QCOMPARE(messages.last().text, "Невозможно создать файл базы данных: " + m_data + "Data.mdb");
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
}

void TestProjectFiles::openCopiesDatabaseAndCompanions_data()
{
    QTest::addColumn<int>("edition");
    // The rows pair LCID 419 with the _ru files and 409 with the _en files; with no Driver.ini at
    // all the _ru pair is expected.
    QTest::addColumn<QString>("lcid"); // empty: no Driver.ini
    QTest::addColumn<QString>("chosenName");
    QTest::addColumn<QString>("database"); // expected target of the .sdb, empty: none
    QTest::addColumn<QString>("formats");
    QTest::newRow("design, no driver settings") << 1 << ""
                                                << "Проект.mdb"
                                                << "db_ru.sdb"
                                                << "LabelFormats_ru.dat";
    QTest::newRow("design, Russian") << 1 << "419"
                                     << "Проект.mdb"
                                     << "db_ru.sdb"
                                     << "LabelFormats_ru.dat";
    QTest::newRow("integration, English") << 2 << "409"
                                          << "Проект.mdb"
                                          << "db_en.sdb"
                                          << "LabelFormats_en.dat";
    // With "v1.2.MDB" the stem cut below gives "v1.2.", so the companions are "v1.2.sdb" and
    // "v1.2.dat", and the dots inside the name do not split it.
    QTest::newRow("dots in the name") << 2 << "409"
                                      << "v1.2.MDB"
                                      << "db_en.sdb"
                                      << "LabelFormats_en.dat";
    QTest::newRow("plain takes the database only") << 0 << "419"
                                                   << "Проект.mdb"
                                                   << ""
                                                   << "";
}

void TestProjectFiles::openCopiesDatabaseAndCompanions()
{
    QFETCH(int, edition);
    QFETCH(QString, lcid);
    QFETCH(QString, chosenName);
    QFETCH(QString, database);
    QFETCH(QString, formats);
    if (!lcid.isEmpty())
        SetDriverLcid(lcid);
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath(chosenName);
    // Drops the three letters of the extension and keeps the dot, so companions are found by
    // appending "sdb" or "dat".
    const QString stem = chosen.left(chosen.size() - 3);
    WriteText(chosen, StoredImageData("DemoBasePlus"));
    WriteText(stem + "sdb", "label database");
    WriteText(stem + "dat", "label formats");
    // Creating a project first fills both language pairs with stored images, so the comparison at
    // the end can show the other pair was left unchanged.
    QVERIFY(CreateProjectFiles(Context(edition), ProjectKind::Empty).isEmpty());

    QVERIFY(CopyOpenedProject(Context(edition), chosen));
    QCOMPARE(ReadAll(m_data + "Data.mdb"), StoredImageData("DemoBasePlus"));
    // Edition 0 created no editor files, so neither .sdb may exist after the open.
    if (database.isEmpty()) {
        QVERIFY(!QFile::exists(m_data + "db_ru.sdb"));
        QVERIFY(!QFile::exists(m_data + "db_en.sdb"));
        return;
    }
    QVERIFY(QDir(m_driver).exists()); // created when missing
    QCOMPARE(ReadAll(m_data + database), QByteArray("label database"));
    QCOMPARE(ReadAll(m_data + formats), QByteArray("label formats"));
    // The other language's pair is left alone.
    const QString other = database == "db_ru.sdb" ? "db_en.sdb" : "db_ru.sdb";
    QCOMPARE(ReadAll(m_data + other),
             StoredImageData(other == "db_ru.sdb" ? "LabelBaseRu" : "LabelBaseEn"));
}

// Only a .dat lies beside the chosen file, and the editor files must keep their demo images: the
// formats file alone is not taken.
void TestProjectFiles::openWithoutSdbKeepsEditorFiles()
{
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("p.mdb");
    WriteText(chosen, StoredImageData("BasePlus"));
    WriteText(elsewhere.filePath("p.dat"), "formats without a database");
    QVERIFY(CreateProjectFiles(Context(1), ProjectKind::Demo).isEmpty());

    QVERIFY(CopyOpenedProject(Context(1), chosen));
    QCOMPARE(ReadAll(m_data + "db_ru.sdb"), StoredImageData("LabelDemoBaseRu"));
    QCOMPARE(ReadAll(m_data + "LabelFormats_ru.dat"), StoredImageData("LabelDemoDataRu"));

    // Without the maker's folder nothing but the database is taken.
    WriteText(elsewhere.filePath("p.sdb"), "db");
    // This second open has an .sdb beside the file, but the maker folder does not exist, so
    // db_ru.sdb must still hold its demo image.
    ProjectFileContext context = Context(1);
    context.makerFolder = m_root->filePath("nowhere/");
    QVERIFY(CopyOpenedProject(context, chosen));
    QCOMPARE(ReadAll(m_data + "db_ru.sdb"), StoredImageData("LabelDemoBaseRu"));
}

// A failed open returns false and must not touch the working copy.
void TestProjectFiles::openOfMissingFileKeepsWorkingCopy()
{
    QVERIFY(CreateProjectFiles(Context(2), ProjectKind::Demo).isEmpty());
    QVERIFY(!CopyOpenedProject(Context(2), m_root->filePath("missing.mdb")));
    QCOMPARE(ReadAll(m_data + "Data.mdb"), StoredImageData("DemoDevaDaruDudozev"));
}

// Results 0 and -255 give no message; -1, -2 and -3 each give the same single error with an empty
// caption.
void TestProjectFiles::openFailureMessages()
{
    QVERIFY(OpenFailureMessages(0).isEmpty());
    QVERIFY(OpenFailureMessages(-255).isEmpty());
    for (int result : {-1, -2, -3}) {
        const auto messages = OpenFailureMessages(result);
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text,
                 QStringLiteral("Неверный формат файла базы данных. Выберите другой файл."));
        QVERIFY(messages[0].caption.isEmpty());
        QCOMPARE(messages[0].kind, ProjectMessage::Error);
    }
}

void TestProjectFiles::editorFormatsAfterOpen()
{
    // All three conditions are needed for true: the driver folder, an Etikon entry in Driver.ini,
    // and an edition other than 0.
    QVERIFY(!ShouldReadEditorFormatsAfterOpen(Context(1))); // no driver folder
    SetDriverLcid("419");
    QVERIFY(!ShouldReadEditorFormatsAfterOpen(Context(1))); // no "Etikon"
    {
        QSettings ini(m_driver + "Driver.ini", QSettings::IniFormat);
        ini.setValue("Settings/Etikon", "/opt/lumora/Etikon/Etikon");
    }
    QVERIFY(ShouldReadEditorFormatsAfterOpen(Context(1)));
    QVERIFY(ShouldReadEditorFormatsAfterOpen(Context(2)));
    QVERIFY(!ShouldReadEditorFormatsAfterOpen(Context(0)));
}

// The date is written day-month-year and the time with dashes, zero-padded: 5 June 2022 14:03:59
// becomes "05-06-2022 14-03-59".
void TestProjectFiles::proposedFileName()
{
    QCOMPARE(ProposedProjectFileName(QDateTime(QDate(2022, 6, 5), QTime(14, 3, 59))),
             QStringLiteral("Люмора 05-06-2022 14-03-59.mdb"));
    QCOMPARE(ProposedProjectFileName(QDateTime(QDate(2031, 12, 31), QTime(0, 0, 0))),
             QStringLiteral("Люмора 31-12-2031 00-00-00.mdb"));
}

void TestProjectFiles::saveCopiesDatabaseAndCompanions_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<QString>("database"); // the pair's files in DataFolder, empty: none travel
    QTest::addColumn<QString>("formats");
    QTest::newRow("design, English") << 1 << "409"
                                     << "db_en.sdb"
                                     << "LabelFormats_en.dat";
    QTest::newRow("integration, Russian") << 2 << "419"
                                          << "db_ru.sdb"
                                          << "LabelFormats_ru.dat";
    QTest::newRow("plain") << 0 << "409"
                           << ""
                           << "";
}

void TestProjectFiles::saveCopiesDatabaseAndCompanions()
{
    QFETCH(int, edition);
    QFETCH(QString, lcid);
    QFETCH(QString, database);
    QFETCH(QString, formats);
    SetDriverLcid(lcid);
    // After a demo create, the four editor files are overwritten with distinct texts, so the
    // copies beside the saved file show which language pair was chosen.
    QVERIFY(CreateProjectFiles(Context(edition), ProjectKind::Demo).isEmpty());
    WriteText(m_data + "db_ru.sdb", "ru database");
    WriteText(m_data + "db_en.sdb", "en database");
    WriteText(m_data + "LabelFormats_ru.dat", "ru formats");
    WriteText(m_data + "LabelFormats_en.dat", "en formats");

    QTemporaryDir target;
    const QString chosen = target.filePath("Люмора 05-06-2022 14-03-59.mdb");
    WriteText(chosen, QByteArray(400000, 'o')); // an older file of that name is replaced
    const ProjectMessage message = SaveProjectCopy(Context(edition), chosen);
    QCOMPARE(message.text, "База сохранена в файл: " + chosen);
    QCOMPARE(message.caption, QStringLiteral("Результат сохранения"));
    QCOMPARE(message.kind, ProjectMessage::Information);
    QCOMPARE(ReadAll(chosen), ReadAll(m_data + "Data.mdb"));

    const QString stem = target.filePath("Люмора 05-06-2022 14-03-59");
    if (database.isEmpty()) {
        // Edition 0 saves the database alone, so the folder holds only the chosen file.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 1);
        return;
    }
    // Companions take the chosen name with its .mdb replaced, so the saved set shares one stem.
    QCOMPARE(ReadAll(stem + ".sdb"), ReadAll(m_data + database));
    QCOMPARE(ReadAll(stem + ".dat"), ReadAll(m_data + formats));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files).size(), 3);
}

void TestProjectFiles::saveWithoutCompanionSavesDatabaseOnly()
{
    SetDriverLcid("409");
    QVERIFY(CreateProjectFiles(Context(1), ProjectKind::Empty).isEmpty());
    // LCID 409 selects db_en.sdb; once it is removed, the save still succeeds and leaves only
    // p.mdb, so the .dat is not carried without its .sdb.
    QVERIFY(QFile::remove(m_data + "db_en.sdb"));
    QTemporaryDir target;
    const QString chosen = target.filePath("p.mdb");
    QCOMPARE(SaveProjectCopy(Context(1), chosen).kind, ProjectMessage::Information);
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"p.mdb"});
}

// The target folder does not exist, so the save reports an error that names the chosen path.
void TestProjectFiles::saveFailureIsReported()
{
    QVERIFY(CreateProjectFiles(Context(2), ProjectKind::Empty).isEmpty());
    const QString chosen = m_root->filePath("no/such/folder/p.mdb");
    const ProjectMessage message = SaveProjectCopy(Context(2), chosen);
    QCOMPARE(message.kind, ProjectMessage::Error);
    QCOMPARE(message.text, "Невозможно создать файл базы данных: " + chosen);
    QCOMPARE(message.caption, QStringLiteral("Ошибка"));
}

void TestProjectFiles::dialogTexts()
{
    QCOMPARE(OpenProjectDialogTitle(), QStringLiteral("Открыть файл базы"));
    QCOMPARE(SaveProjectDialogTitle(), QStringLiteral("Сохранить файл базы"));
    QCOMPARE(ProjectDialogFilter(), QStringLiteral("Файл базы (*.mdb)"));
    QCOMPARE(SaveQuestionText(), QStringLiteral("Сохранить текущий проект в файл?"));
    QCOMPARE(SaveQuestionCaption(), QStringLiteral("Запрос на сохранение проекта"));
    QCOMPARE(EditorFilesForLcid("419").database, QStringLiteral("db_ru.sdb"));
    // "0419" does not give the Russian pair: the lookup yields the _en formats for it.
    QCOMPARE(EditorFilesForLcid("0419").formats, QStringLiteral("LabelFormats_en.dat"));
}

void TestProjectFiles::replacedFilesKeepTheirAccess_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("mode");
    // Each row names a way the file is replaced and the mode it must keep.
    QTest::addColumn<bool>("otherOwner"); // given to another user first (needs root)
    QTest::newRow("compaction, 0644") << "compact" << 0644 << false;
    QTest::newRow("compaction, 0664, another owner") << "compact" << 0664 << true;
    QTest::newRow("open over Data.mdb, 0660") << "open" << 0660 << false;
    QTest::newRow("open over Data.mdb, 0640, another owner") << "open" << 0640 << true;
    QTest::newRow("save over an older file, 0640") << "save" << 0640 << false;
    QTest::newRow("save over an older file, 0604, another owner") << "save" << 0604 << true;
}

void TestProjectFiles::replacedFilesKeepTheirAccess()
{
    QFETCH(QString, how);
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    // chown to another user needs root, so those rows are skipped for other users.
    if (otherOwner && ::geteuid() != 0)
        QSKIP("giving a file to another user needs root");
    // With umask 022 a newly created file cannot get group or other write bits, so a mode such as
    // 0664 or 0660 that survives was carried over by the replacing code. The scope guard restores
    // the old mask on every return, QVERIFY failures included.
    const mode_t oldMask = ::umask(022);
    const auto restoreMask = qScopeGuard([oldMask] { ::umask(oldMask); });

    QVERIFY(CreateProjectFiles(Context(0), ProjectKind::Demo).isEmpty());
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("chosen.mdb");
    // The chosen file serves as the source when opening and as the older file that a save
    // overwrites.
    QVERIFY(CopyFileReplacing(m_data + "Data.mdb", chosen));
    // The file whose access is to survive: the working copy, or the older saved file.
    const QString kept = how == QLatin1String("save") ? chosen : m_data + "Data.mdb";
    const QByteArray keptName = QFile::encodeName(kept);
    QCOMPARE(::chmod(keptName.constData(), mode_t(mode)), 0);
    // Any owner and group other than the test's own make the check below meaningful.
    if (otherOwner)
        QCOMPARE(::chown(keptName.constData(), 4321, 4322), 0);

    // Compaction replaces the working copy in place, open copies the chosen file over it, and save
    // copies the working copy over the chosen file.
    if (how == QLatin1String("compact"))
        QCOMPARE(CompactProjectDatabase(kept), QString());
    else if (how == QLatin1String("open"))
        QVERIFY(CopyOpenedProject(Context(0), chosen));
    else
        QCOMPARE(SaveProjectCopy(Context(0), chosen).kind, ProjectMessage::Information);

    // Zero-initialised so that a failed stat leaves no leftover values.
    struct stat after
    {
    };
    QCOMPARE(::stat(keptName.constData(), &after), 0);
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type bits.
    QCOMPARE(int(after.st_mode & 07777), mode);
    if (otherOwner) {
        QCOMPARE(int(after.st_uid), 4321);
        QCOMPARE(int(after.st_gid), 4322);
    }
}

void TestProjectFiles::driverIniIsReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<bool>("readFormats");
    QTest::newRow("as this program writes it")
        << QByteArray("[Settings]\nLCID=409\nEtikon=/opt/e/Etikon\n") << "409" << true;
    // The section and key names are matched regardless of case, and CRLF line ends are accepted.
    QTest::newRow("other case, Windows lines")
        << QByteArray("[SETTINGS]\r\nlcid=409\r\netikon=C:\\Program Files\\Etikon\\Etikon.exe\r\n")
        << "409" << true;
    // An empty Etikon value counts as missing, so formats are not read.
    QTest::newRow("empty Etikon") << QByteArray("[Settings]\nLCID=409\nEtikon=\n") << "409"
                                  << false;
    // Keys outside the Settings section are ignored, and the LCID then reads as "419".
    QTest::newRow("keys of another section")
        << QByteArray("[Other]\nLCID=409\nEtikon=x\n") << "419" << false;
}

void TestProjectFiles::driverIniIsReadAsWritten()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, lcid);
    QFETCH(bool, readFormats);
    QVERIFY(QDir().mkpath(m_driver));
    WriteText(m_driver + "Driver.ini", ini);
    // The file is written as raw bytes rather than through QSettings, so this checks the parsing
    // of files that other programs wrote.
    QCOMPARE(DriverLcid(m_driver), lcid);
    QCOMPARE(ShouldReadEditorFormatsAfterOpen(Context(1)), readFormats);
    // Open picks the editor files of that language.
    QVERIFY(CreateProjectFiles(Context(1), ProjectKind::Empty).isEmpty());
    QVERIFY(CopyFileReplacing(m_data + "Data.mdb", m_root->filePath("p.mdb")));
    WriteText(m_root->filePath("p.sdb"), "opened database");
    WriteText(m_root->filePath("p.dat"), "opened formats");
    QVERIFY(CopyOpenedProject(Context(1), m_root->filePath("p.mdb")));
    const EditorFilePair pair = EditorFilesForLcid(lcid);
    QCOMPARE(ReadAll(m_data + pair.database), QByteArray("opened database"));
}

// No GUI application is created; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestProjectFiles)
#include "TestProjectFiles.moc"
