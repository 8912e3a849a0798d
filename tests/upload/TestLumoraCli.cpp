/*
 * Runs the built lumora-cli executable as a child process, pointed at a fresh project written into
 * a temporary folder before every test. Each test passes arguments, then checks the exit code (0
 * done, 1 refused for project, language or output reasons, 2 bad arguments), the stderr text and
 * the bytes of the .dat files in OUTDIR. The project fixture holds one good, PLU 3, whose name
 * contains é, which the Russian code page has no byte for; the tests rely on it to trigger the
 * language warning. Runs that need it get their own XDG_DATA_HOME, so remembered project checks
 * stay inside the temporary folder.
 */
#include "ImageBytes.h"
#include "ProjectFixture.h"
#include "project/DamagedProject.h"
#include "project/ProjectImages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// exitCode stays -1 when the process times out or crashes, so such runs fail every exit-code
// comparison below.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The executable is looked up in LUMORA_BUILD_DIR; init stops each test at once if it is not
// there.
QString CliPath()
{
    return QDir(qEnvironmentVariable("LUMORA_BUILD_DIR")).filePath(QStringLiteral("lumora-cli"));
}

// An empty dataHome leaves the environment inherited as is; otherwise only XDG_DATA_HOME is
// replaced.
CliRun RunCli(const QStringList &args, const QString &dataHome = QString())
{
    QProcess process;
    if (!dataHome.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        process.setProcessEnvironment(environment);
    }
    process.start(CliPath(), args);
    CliRun run;
    // Waits at most 30 seconds. A timeout or abnormal exit returns the default run with empty out
    // and err, so output is read only after a normal finish.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // An unreadable file yields the bytes "missing" rather than an empty array, so it cannot pass
    // as an empty expected file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

// Sorted the way QDir::Name lists them: all nine image files plus the scales.prj marker, and
// nothing else.
const QStringList kDataFiles = {"01PC0000000000.dat", "02PC0000000000.dat", "03PC0000000000.dat",
                                "04PC0000000000.dat", "05PC0000000000.dat", "06PC0000000000.dat",
                                "07PC0000000000.dat", "08PC0000000000.dat", "10PC0000000000.dat",
                                "32PC0000000001.dat", "scales.prj"};

} // namespace

class TestLumoraCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void writesTheFlashFiles();
    void indicationType_data();
    void indicationType();
    void languageChangesGoodsBytes();
    void textsTheLanguageCannotShow_data();
    void textsTheLanguageCannotShow();
    void existingProjectMarkerIsKept();
    void clockByDefault();
    void unreadableProject_data();
    void unreadableProject();
    void damagedAfterPassedUnderSameName();
    void wrongArguments_data();
    void wrongArguments();
    void unwritableOutput();
    void help();

private:
    // Each test's project lives in its own temporary folder, recreated by init.
    QString ProjectPath() const { return m_dir->filePath(QStringLiteral("Data.mdb")); }
    // OutDir is not created beforehand, so tests can check whether the CLI created it.
    QString OutDir() const { return m_dir->filePath(QStringLiteral("out")); }
    QByteArray OutFile(const QString &name) const
    {
        return ReadFile(QDir(OutDir()).filePath(name));
    }

    // Held as a pointer so cleanup can delete the folder between tests and init can make a new
    // one.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestLumoraCli::init()
{
    QVERIFY2(QFileInfo::exists(CliPath()), qPrintable(CliPath()));
    m_dir = std::make_unique<QTemporaryDir>();
    // The fixture writes its tables when constructed and flushes when it goes out of scope at the
    // end of init.
    ProjectFixture project(ProjectPath());
    project.CreateTables();
    // é in this name is what the Russian default language cannot show. The zero label format
    // numbers give the good no per-good format.
    project.Insert(QStringLiteral("Goods"),
                   QStringLiteral("ID, Code, Price, Name, PLU, MainLabelFormatNumber, "
                                  "TotalLabelFormatNumber"),
                   {3, "3", "318,00", "Сыр é", 3, 0, 0});
    // One main template row with FormatNumber 4; it becomes the single record of the 06 file.
    project.Insert(QStringLiteral("MainTemplates"), QStringLiteral("ID, FormatNumber, Value"),
                   {1, 4, "Э"});
    // Together with the operation setting tested in indicationType, this option drives the
    // free-price bytes of the 10 file.
    project.Setting(QStringLiteral("OptionFreePrice"), "1");
    project.FreeKeypad();
}

void TestLumoraCli::cleanup()
{
    // Deleting the QTemporaryDir removes the project, the output and any data home made by the
    // test.
    m_dir.reset();
}

void TestLumoraCli::writesTheFlashFiles()
{
    const QByteArray project = ReadFile(ProjectPath());
    // A fixed --time makes the clock bytes of the 32 file predictable.
    const CliRun run = RunCli({"images", ProjectPath(), OutDir(), "--time", "2024-03-05T14:07:09"});
    QCOMPARE(run.exitCode, 0);
    // é has no byte in the Russian code page.
    QCOMPARE(run.err, QStringLiteral("lumora-cli images: 1 goods hold characters the scales' "
                                     "language (Русский, LCID 419) cannot show; the scales get "
                                     "blanks for them: PLU 3 \"Сыр é\"\n"));
    QCOMPARE(ReadFile(ProjectPath()), project); // opened read-only: no index added, nothing else
    // Lists only files, so the check catches extra or missing images but not subfolders.
    QStringList files = QDir(OutDir()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, kDataFiles);
    // The marker is written with these bytes when OUTDIR has none; existingProjectMarkerIsKept
    // covers the other case.
    QCOMPARE(OutFile("scales.prj"), Hex("01000000"));
    // Body: 10 + price 4 + 5 + name "Сыр é" of 5 units, é outside the Russian table.
    QCOMPARE(OutFile("01PC0000000000.dat").toHex(' '),
             Hex("'01PC0000000000' 03000000 1800 0E 21 41 00 00 33 387C0000 00 20202020 "
                 "0500 D1FBF02000 0000")
                 .toHex(' '));
    // The goods and template bodies here are shorter than in the 01 file and follow from the
    // single good and template row.
    QCOMPARE(
        OutFile("05PC0000000000.dat").toHex(' '),
        Hex("'05PC0000000000' 01000000 1300 030000000000 03000000 2020202020 E8030000").toHex(' '));
    QCOMPARE(
        OutFile("06PC0000000000.dat").toHex(' '),
        Hex("'06PC0000000000' 01000000 0E00 0400 00 00 00 0000 00 00 0000 0100 DD").toHex(' '));
    // A file with no records still carries its 14-byte name.
    QCOMPARE(OutFile("02PC0000000000.dat"), QByteArray("02PC0000000000"));
    QCOMPARE(OutFile("07PC0000000000.dat").toHex(' '),
             Hex("'07PC0000000000' 01000000 0600 1E0000000000").toHex(' '));
    // Sizes only: these layouts do not depend on the project's rows.
    QCOMPARE(OutFile("08PC0000000000.dat").size(), 14 + 22);
    QCOMPARE(OutFile("10PC0000000000.dat").size(), 14 + 6 + 2 + 6 + 6 + 6 + 2 + 9 + 72 * 15);
    const QByteArray catalogue = OutFile("32PC0000000001.dat");
    // 203 = 14 name bytes + 4 number + 2 length + 183 (0xB7) body.
    QCOMPARE(catalogue.size(), 203);
    // The body starts with the clock, one byte each for year minus 2000, month, day, hour, minute
    // and second: 24 (0x18), 3, 5, 14 (0x0E), 7, 9.
    QCOMPARE(catalogue.mid(14, 12), Hex("01000000 B700 180305 0E0709"));
}

void TestLumoraCli::indicationType_data()
{
    QTest::addColumn<QVariant>("operation"); // invalid: no row
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("freePrice");
    // No SettingsOperation row leaves free price off, even though init sets OptionFreePrice to 1.
    QTest::newRow("no row") << QVariant() << QString() << false;
    QTest::newRow("10") << QVariant("10") << QString() << false;
    QTest::newRow("11") << QVariant("11") << QString() << true;
    // A row whose value is NULL behaves like operation 10.
    QTest::newRow("NULL") << QVariant(QMetaType::fromType<QString>()) << QString() << false;
    // The command-line options win over the stored operation in both directions.
    QTest::newRow("11, --industrial") << QVariant("11") << "--industrial" << false;
    QTest::newRow("10, --trade") << QVariant("10") << "--trade" << true;
}

void TestLumoraCli::indicationType()
{
    QFETCH(QVariant, operation);
    QFETCH(QString, option);
    QFETCH(bool, freePrice);
    // A temporary fixture writes the row and closes the database before the CLI opens it.
    if (operation.isValid())
        ProjectFixture(ProjectPath()).Setting(QStringLiteral("SettingsOperation"), operation);
    QStringList args = {"images", ProjectPath(), OutDir()};
    if (!option.isEmpty())
        args << option;
    const CliRun run = RunCli(args);
    QCOMPARE(run.exitCode, 0);
    // Group 2 follows the reserved bytes and group 1 (2 + 4, plus 1 with the operation row).
    const QByteArray image = OutFile("10PC0000000000.dat");
    // Group 1 is one byte longer when the operation row exists, so group 2 moves by one.
    const int group2 = 14 + 6 + 2 + 6 + (operation.isValid() ? 1 : 0);
    // With free price, group 2 declares 5 bytes and ends with an extra 01; without it, 4 bytes of
    // zeros.
    const QByteArray expected = freePrice ? Hex("0500 40000000 01") : Hex("0400 00000000");
    QCOMPARE(image.mid(group2, int(expected.size())).toHex(' '), expected.toHex(' '));
}

void TestLumoraCli::languageChangesGoodsBytes()
{
    // The offset skips the 14-byte name and the good's fixed fields up to the name length, which
    // is the only part that changes with the language.
    QCOMPARE(RunCli({"images", ProjectPath(), OutDir(), "--lcid", "409"}).exitCode, 0);
    // English: the Cyrillic letters are outside the table, é is E9.
    QCOMPARE(OutFile("01PC0000000000.dat").mid(14 + 6 + 5 + 1 + 4 + 1 + 4).toHex(' '),
             Hex("0500 00000020E9 0000").toHex(' '));
    // Running again with 419 overwrites the same file, showing the output depends only on --lcid,
    // not on the previous run.
    QCOMPARE(RunCli({"images", ProjectPath(), OutDir(), "--lcid", "419"}).exitCode, 0);
    QCOMPARE(OutFile("01PC0000000000.dat").mid(14 + 6 + 5 + 1 + 4 + 1 + 4).toHex(' '),
             Hex("0500 D1FBF02000 0000").toHex(' '));
}

void TestLumoraCli::textsTheLanguageCannotShow_data()
{
    QTest::addColumn<QString>("name"); // of the one good, PLU 3
    QTest::addColumn<QString>("lcid");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("warned");
    // The warning appears with or without --strict; --strict only decides whether the run stops.
    QTest::newRow("Cyrillic in English, strict") << "Сыр"
                                                 << "409" << true << true;
    QTest::newRow("é in Russian, strict") << "Crème"
                                          << "419" << true << true;
    QTest::newRow("Cyrillic in English") << "Сыр"
                                         << "409" << false << true;
    QTest::newRow("é in English, strict") << "Crème"
                                          << "409" << true << false;
    // Bulgarian has a Cyrillic code page, so the same name draws no warning.
    QTest::newRow("Cyrillic in Bulgarian, strict") << "Сыр"
                                                   << "402" << true << false;
}

void TestLumoraCli::textsTheLanguageCannotShow()
{
    QFETCH(QString, name);
    QFETCH(QString, lcid);
    QFETCH(bool, strict);
    QFETCH(bool, warned);
    {
        ProjectFixture project(ProjectPath());
        // The braces close the fixture before the CLI reads the project.
        project.Exec(QStringLiteral("update Goods set Name = ?"), {name});
    }
    QStringList args{"images", ProjectPath(), OutDir(), "--lcid", lcid};
    if (strict)
        args << "--strict";
    const CliRun run = RunCli(args);
    // Only a warned run under --strict stops, with exit code 1.
    const bool stopped = strict && warned;
    QCOMPARE(run.exitCode, stopped ? 1 : 0);
    // Stopped before anything was written: not even the folder.
    QCOMPARE(QFileInfo::exists(OutDir()), !stopped);
    QCOMPARE(run.err.contains(QStringLiteral("lumora-cli images: 1 goods hold characters")),
             warned);
    QCOMPARE(run.err.contains(QStringLiteral("PLU 3 \"%1\"").arg(name)), warned);
    QCOMPARE(run.err.contains(QStringLiteral("nothing was written or sent")), stopped);
    // Without a warning, stderr must be completely empty, not just free of this message.
    if (!warned)
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void TestLumoraCli::existingProjectMarkerIsKept()
{
    // OUTDIR already exists, holding a scales.prj with other content.
    QVERIFY(QDir().mkpath(OutDir()));
    QFile marker(QDir(OutDir()).filePath("scales.prj"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.write("keep");
    marker.close();
    QCOMPARE(RunCli({"images", ProjectPath(), OutDir()}).exitCode, 0);
    // An existing marker is left as found instead of being replaced with the default bytes.
    QCOMPARE(OutFile("scales.prj"), QByteArray("keep"));
}

void TestLumoraCli::clockByDefault()
{
    const QDateTime before = QDateTime::currentDateTime();
    QCOMPARE(RunCli({"images", ProjectPath(), OutDir()}).exitCode, 0);
    const QDateTime after = QDateTime::currentDateTime();
    // Offset 20 is the 14-byte name plus the record's 4-byte number and 2-byte length, where the
    // six clock bytes begin.
    const QByteArray stamp = OutFile("32PC0000000001.dat").mid(20, 6);
    // The year byte is read unsigned and added to 2000, the reverse of how writesTheFlashFiles' 24
    // stands for 2024.
    const QDateTime written(QDate(2000 + quint8(stamp[0]), stamp[1], stamp[2]),
                            QTime(stamp[3], stamp[4], stamp[5]));
    // The one-second allowance covers a clock written in whole seconds when before has a fraction.
    QVERIFY2(written >= before.addSecs(-1) && written <= after,
             qPrintable(written.toString(Qt::ISODate)));
}

void TestLumoraCli::unreadableProject_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing file") << "missing";
    QTest::newRow("not a database") << "text";
    QTest::newRow("no Goods table") << "noGoods";
    QTest::newRow("a folder") << "folder";
}

void TestLumoraCli::unreadableProject()
{
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("other.mdb"));
    // The "missing" case writes nothing, so the path does not exist at all.
    if (kind == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    } else if (kind == "noGoods") {
        ProjectFixture(path).CreateTables(false);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    }
    // Every kind must fail before OUTDIR is created, with the project path named in the message.
    const CliRun run = RunCli({"images", path, OutDir()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("cannot read project")), qPrintable(run.err));
    QVERIFY2(run.err.contains(path), qPrintable(run.err));
    if (kind == "noGoods")
        QVERIFY2(run.err.contains(QStringLiteral("Goods")), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(OutDir()));
}

// The command line remembers the files that passed the integrity check in the
// data folder, and a damaged copy put in their place (same name, size,
// modification time and header) is still read whole and refused.
void TestLumoraCli::damagedAfterPassedUnderSameName()
{
    const QString dataHome = m_dir->filePath(QStringLiteral("data"));
    // The CLI keeps its notes under XDG_DATA_HOME, here inside the temporary folder.
    const QString notes = dataHome + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    QVERIFY(QDir().mkpath(notes));
    const QString intact = m_dir->filePath(QStringLiteral("intact.mdb"));
    const QString damaged = m_dir->filePath(QStringLiteral("damaged.mdb"));
    const QString path = m_dir->filePath(QStringLiteral("project.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), intact));
    QVERIFY(QFile::copy(intact, path));
    // The first run passes the check and records the project's canonical path; the second shows a
    // remembered project still runs.
    QCOMPARE(RunCli({"images", path, OutDir()}, dataHome).exitCode, 0);
    const QString remembered =
        QString::fromUtf8(ReadFile(notes + QStringLiteral("PassedProjects")));
    QVERIFY2(remembered.contains(QFileInfo(path).canonicalFilePath()), qPrintable(remembered));
    QCOMPARE(RunCli({"images", path, OutDir()}, dataHome).exitCode, 0);

    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    QVERIFY(DamagedProject::Make(intact, damaged, ProjectDamage::GoodsPageOverwritten));
    QByteArray bytes = ReadFile(damaged);
    QCOMPARE(bytes.size(), QFileInfo(path).size());
    // After this, the damaged file has the intact file's first 100 bytes, which cover the header,
    // and damage only further in.
    bytes.replace(0, 100, ReadFile(intact).left(100)); // the same change counter
    {
        // Writing into the existing file rather than replacing it keeps the inode the same.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Restores the access and modification times to the nanosecond, so name, inode, size and mtime
    // all match what the CLI saw on the passing run.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    struct stat after
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const CliRun run = RunCli({"images", path, OutDir()}, dataHome);
    QCOMPARE(run.exitCode, 1);
    // Despite every matching attribute, the third run reads the contents, finds the damage and
    // exits 1.
    QVERIFY2(run.err.contains(QStringLiteral("malformed")), qPrintable(run.err));
}

void TestLumoraCli::wrongArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // Both PROJECT and OUTDIR are needed; one positional argument is not enough.
    QTest::newRow("no outdir") << QStringList{"images", "p.mdb"} << "expected PROJECT and OUTDIR";
    QTest::newRow("both types") << QStringList{"images", "p", "o", "--trade", "--industrial"}
                                << "exclude each other";
    // --time takes the 'T'-separated form used in writesTheFlashFiles, not a space.
    QTest::newRow("bad time") << QStringList{"images", "p", "o", "--time", "2024-03-05 14:07"}
                              << "--time";
    QTest::newRow("bad lcid") << QStringList{"images", "p", "o", "--lcid", "zz"} << "--lcid";
    // An LCID of 0 is refused, not only unparseable ones.
    QTest::newRow("lcid 0") << QStringList{"images", "p", "o", "--lcid", "0"} << "--lcid";
    QTest::newRow("lcid without value")
        << QStringList{"images", "p", "o", "--lcid"} << "needs a value";
    QTest::newRow("unknown option") << QStringList{"images", "p", "o", "--fast"} << "--fast";
    QTest::newRow("unknown command") << QStringList{"imagez"} << "unknown command";
    // No arguments at all is a usage error with exit code 2, unlike --help, which exits 0.
    QTest::newRow("nothing") << QStringList{} << "Usage";
}

void TestLumoraCli::wrongArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const CliRun run = RunCli(args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

void TestLumoraCli::unwritableOutput()
{
    // A regular file where a folder is needed, so no output folder can be created under it.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The project reads fine; the failure comes from writing and is reported as "cannot write".
    const CliRun run = RunCli({"images", ProjectPath(), blocker + "/out"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("cannot write")), qPrintable(run.err));
}

void TestLumoraCli::help()
{
    // The general help only has to mention the images command.
    const CliRun overview = RunCli({"--help"});
    QCOMPARE(overview.exitCode, 0);
    QVERIFY(overview.out.contains(QStringLiteral("images")));
    // Both ways of asking for the command's help must print the full text, each option and the
    // exit codes.
    for (const QStringList &args :
         {QStringList{"images", "--help"}, QStringList{"help", "images"}}) {
        const CliRun run = RunCli(args);
        QCOMPARE(run.exitCode, 0);
        for (const char *text : {"PROJECT OUTDIR", "--lcid", "--trade", "--industrial", "--time",
                                 "--strict", "scales.prj", "Exit codes"})
            QVERIFY2(run.out.contains(QLatin1String(text)), text);
    }
}

QTEST_GUILESS_MAIN(TestLumoraCli)
#include "TestLumoraCli.moc"
