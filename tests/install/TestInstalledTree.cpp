// The installed tree, as `cmake --install` lays it out under a temporary
// DESTDIR: its programs run on their own, and its desktop files validate.
#include "project/ProjectImages.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Holds one finished run: exitCode stays -1 when the program timed out or did not exit normally,
// so a check for 0 fails in both cases; out and err are decoded as UTF-8.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the program with the given environment, which defaults to the system one, and waits up to
// two minutes for it to end. Standard output and error are collected only after a normal finish.
Run RunProgram(const QString &program, const QStringList &args,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    // This branch is also taken when the program cannot be started at all. Then errorString tells
    // why, exitCode stays -1, and no output is read.
    if (!process.waitForFinished(120000)) {
        run.err = QStringLiteral("did not finish: ") + process.errorString();
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 rather than as whatever exit code Qt reports, so a crashed tool never
    // passes an exitCode == 0 check.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A file that cannot be opened yields the marker bytes instead of an empty array, so it never
// matches an existing empty file.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// initTestCase installs the build into a temporary DESTDIR once, and each later slot checks the
// copy under m_destdir/usr through Installed(). The _data slots feed rows to the slot of the same
// name.
class TestInstalledTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cliWritesTheSameImagesAsTheBuildTree();
    void cliImportsAnXlsWithTheInstalledReader();
    void windowStartsOnACleanAccount();
    void dataBesideTheProgramsIsInstalled();
    void desktopFilesValidate_data();
    void desktopFilesValidate();
    void iconIsThereInEverySize_data();
    void iconIsThereInEverySize();
    void manPagesCarryTheHelpTexts_data();
    void manPagesCarryTheHelpTexts();

private:
    // Maps a path relative to the /usr prefix onto the DESTDIR copy; for example, "bin/lumora-cli"
    // becomes <destdir>/usr/bin/lumora-cli.
    QString Installed(const QString &relative) const
    {
        return m_destdir.filePath(QStringLiteral("usr/") + relative);
    }

    // Lives as long as the test object, so the installed tree stays in place for every slot.
    QTemporaryDir m_destdir;
    QString m_buildDir;
};

// QtTest runs this before every other slot, and a failed check here ends the test before any of
// them run.
void TestInstalledTree::initTestCase()
{
    QVERIFY(m_destdir.isValid());
    m_buildDir = qEnvironmentVariable("LUMORA_BUILD_DIR");
    QVERIFY(!m_buildDir.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DESTDIR combined with --prefix /usr puts the files under <destdir>/usr, which is the layout
    // Installed() expects.
    env.insert(QStringLiteral("DESTDIR"), m_destdir.path());
    const Run install =
        RunProgram(QStringLiteral("cmake"), {"--install", m_buildDir, "--prefix", "/usr"}, env);
    QVERIFY2(install.exitCode == 0, qPrintable(install.out + install.err));
}

void TestInstalledTree::cliWritesTheSameImagesAsTheBuildTree()
{
    QTemporaryDir work;
    const QString project = work.filePath(QStringLiteral("Demo.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), project));

    // The same run from both trees: a data file the build tree has and the
    // installed tree lacks shows up as a failure or as different bytes.
    const QStringList common{"--time", "2024-03-05T10:20:30"};
    const Run built = RunProgram(m_buildDir + QStringLiteral("/lumora-cli"),
                                 QStringList{"images", project, work.filePath("built")} + common);
    QVERIFY2(built.exitCode == 0, qPrintable(built.err));
    const Run installed =
        RunProgram(Installed(QStringLiteral("bin/lumora-cli")),
                   QStringList{"images", project, work.filePath("installed")} + common);
    QVERIFY2(installed.exitCode == 0, qPrintable(installed.err));

    const QStringList files = QDir(work.filePath("built")).entryList(QDir::Files, QDir::Name);
    // If neither tree wrote anything, the two lists would still be equal, so one known file must
    // be there.
    QVERIFY(files.contains(QStringLiteral("scales.prj")));
    QCOMPARE(QDir(work.filePath("installed")).entryList(QDir::Files, QDir::Name), files);
    for (const QString &name : files)
        QVERIFY2(FileBytes(work.filePath("installed/" + name))
                     == FileBytes(work.filePath("built/" + name)),
                 qPrintable(name));
}

// .xls files are read by a helper program the installed lumora-cli finds
// under lib/lumora/, with no test setting pointing at the build's copy.
void TestInstalledTree::cliImportsAnXlsWithTheInstalledReader()
{
    QTemporaryDir work;
    const QString sheet =
        qEnvironmentVariable("LUMORA_SOURCE_DIR") + QStringLiteral("/tests/install/goods.xls");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this variable removed, the installed CLI has to find its reader under lib/lumora/ by
    // itself.
    env.remove(QStringLiteral("LUMORA_XLS_READER"));
    QVERIFY(QFileInfo::exists(Installed(QStringLiteral("lib/lumora/lumora-xls-reader"))));
    QStringList outputs;
    // The built tree runs first, and its output becomes outputs.at(0), the reference the installed
    // run must match exactly.
    for (const QString &tree : {QStringLiteral("built"), QStringLiteral("installed")}) {
        const QString project = work.filePath(tree + QStringLiteral(".mdb"));
        QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), project));
        const QString cli = tree == QLatin1String("built")
                                ? m_buildDir + QStringLiteral("/lumora-cli")
                                : Installed(QStringLiteral("bin/lumora-cli"));
        const Run run = RunProgram(cli, {"import", project, sheet}, env);
        QVERIFY2(run.exitCode == 0, qPrintable(tree + QStringLiteral(": ") + run.err));
        outputs << run.out;
    }
    QVERIFY2(outputs.at(0).startsWith(QStringLiteral("Imported ")), qPrintable(outputs.at(0)));
    QCOMPARE(outputs.at(1), outputs.at(0));
}

void TestInstalledTree::windowStartsOnACleanAccount()
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window start without a display. XDG_DATA_HOME points at the
    // empty temporary folder, so this is a first start.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    // A runtime folder of its own, so another running copy does not stop it.
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("runtime"))));
    // Owner-only access, mode 0700, as a runtime folder is expected to have.
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

    QProcess window;
    window.setProcessEnvironment(env);
    // The window's output goes straight to the test's own output instead of being buffered here.
    window.setProcessChannelMode(QProcess::ForwardedChannels);
    window.start(Installed(QStringLiteral("bin/lumora")), {"-2"});
    QVERIFY2(window.waitForStarted(), qPrintable(window.errorString()));

    // The start's last step reads the driver settings in Tarvik/Ondrel/.
    const QString dataFolder =
        home.filePath(QStringLiteral("data/Tarvik/LumoraDesignIntegration/"));
    const QString driverFolder = home.filePath(QStringLiteral("data/Tarvik/Ondrel"));
    const auto started = [&] {
        return QFileInfo(driverFolder).isDir() && QFile::exists(dataFolder + "Data.mdb")
               && QFile::exists(dataFolder + "Vagora.ini");
    };
    // Polls for up to 60 seconds until the start's files exist or the process ends early. The next
    // check tells which of the two happened.
    QTRY_VERIFY_WITH_TIMEOUT(started() || window.state() == QProcess::NotRunning, 60000);
    QVERIFY2(window.state() == QProcess::Running,
             qPrintable(QStringLiteral("the window ended with %1").arg(window.exitCode())));
    QVERIFY(QFileInfo(dataFolder + "Data.mdb").size() > 0);
    // While it runs, the label editor it points the driver at is the installed
    // helper program under lib/lumora/, and bin/ holds programs only.
    const QString etikon =
        QSettings(driverFolder + QStringLiteral("/Driver.ini"), QSettings::IniFormat)
            .value(QStringLiteral("Settings/Etikon"))
            .toString();
    // Comparing canonical paths resolves links, so a symlinked or relative Etikon entry still
    // matches the installed helper.
    QCOMPARE(QFileInfo(etikon).canonicalFilePath(),
             QFileInfo(Installed(QStringLiteral("lib/lumora/Etikon/Etikon"))).canonicalFilePath());
    QVERIFY(QFileInfo(etikon).isExecutable());
    // bin/ may hold files only; any subfolder makes this list non-empty and fails the check.
    QCOMPARE(QDir(Installed(QStringLiteral("bin"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());

    // Ends the window that is still running; the test fails if it takes longer than 30 seconds to
    // quit.
    window.terminate();
    QVERIFY(window.waitForFinished(30000));
}

void TestInstalledTree::dataBesideTheProgramsIsInstalled()
{
    // Every file the build writes under Languages/ beside the programs is
    // found by the installed programs under share/lumora/.
    const QString built = m_buildDir + QStringLiteral("/Languages");
    if (!QFileInfo(built).isDir())
        QSKIP("this build writes no Languages folder");
    QStringList missing;
    int files = 0;
    // files counts one per loop pass, that is, one per file found.
    for (QDirIterator it(built, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); ++files) {
        // The path is relative to the build folder, so it keeps its "Languages/" prefix both under
        // share/lumora/ and in the build tree.
        const QString relative = QDir(m_buildDir).relativeFilePath(it.next());
        if (FileBytes(Installed("share/lumora/" + relative))
            != FileBytes(m_buildDir + '/' + relative))
            missing << relative;
    }
    // Rules out an empty Languages folder passing without any comparison.
    QVERIFY(files > 0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestInstalledTree::desktopFilesValidate_data()
{
    QTest::addColumn<QString>("validator");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop entry")
        << "desktop-file-validate" << QStringList{} << "share/applications/lumora.desktop";
    QTest::newRow("metainfo") << "appstreamcli" << QStringList{"validate", "--no-net"}
                              << "share/metainfo/org.lumora.lumora.metainfo.xml";
}

void TestInstalledTree::desktopFilesValidate()
{
    QFETCH(QString, validator);
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    // Looks the validator up on PATH. When it is not installed, the row is skipped rather than
    // failed.
    const QString tool = QStandardPaths::findExecutable(validator);
    if (tool.isEmpty())
        QSKIP(qPrintable(validator + QStringLiteral(" is missing: run scripts/setup")));
    QVERIFY2(QFile::exists(Installed(file)), qPrintable(file));
    const Run run = RunProgram(tool, arguments << Installed(file));
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
}

void TestInstalledTree::iconIsThereInEverySize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("48") << 48;
    QTest::newRow("128") << 128;
    QTest::newRow("256") << 256;
}

void TestInstalledTree::iconIsThereInEverySize()
{
    QFETCH(int, size);
    // For size 48 this gives share/icons/hicolor/48x48/apps/.
    const QString folder = QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(size);
    const QImage icon(Installed(folder + QStringLiteral("lumora.png")));
    // A missing or unreadable PNG loads as a null image of size 0x0, so this comparison catches
    // it.
    QCOMPARE(icon.size(), QSize(size, size));
    // A drawn picture, not an empty canvas: the corners are clear, the middle is not.
    QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    QVERIFY(
        QFile::exists(Installed(QStringLiteral("share/icons/hicolor/scalable/apps/lumora.svg"))));
}

void TestInstalledTree::manPagesCarryTheHelpTexts_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("helpArguments");
    QTest::newRow("lumora-cli upload") << "lumora-cli" << QStringList{"help", "upload"};
    QTest::newRow("lumora-cli images") << "lumora-cli" << QStringList{"help", "images"};
    QTest::newRow("scalesim") << "scalesim" << QStringList{"--help"};
}

void TestInstalledTree::manPagesCarryTheHelpTexts()
{
    QFETCH(QString, program);
    QFETCH(QStringList, helpArguments);
    const Run unpacked = RunProgram(QStringLiteral("gzip"),
                                    {"-dc", Installed("share/man/man1/" + program + ".1.gz")});
    QCOMPARE(unpacked.exitCode, 0);
    const QString page = unpacked.out;
    // The man source must begin with a roff comment line or with the .TH header.
    QVERIFY2(page.startsWith(QStringLiteral(".\\\"")) || page.startsWith(QStringLiteral(".TH")),
             qPrintable(page.left(80)));
    // For example, the scalesim row looks for ".TH SCALESIM".
    QVERIFY(page.contains(QStringLiteral(".TH ") + program.toUpper()));
    // Every option the program documents reaches the page.
    const Run help = RunProgram(Installed("bin/" + program), helpArguments);
    QCOMPARE(help.exitCode, 0);
    // Matches an option at the start of the text or after whitespace: two hyphens, a lowercase
    // letter, then at least one more lowercase letter or hyphen. For example, "  --time VALUE"
    // captures "--time", while a one-letter "--x" is not matched.
    const QRegularExpression option(QStringLiteral("(?:^|\\s)(--[a-z][a-z-]+)"));
    int options = 0;
    for (auto it = option.globalMatch(help.out); it.hasNext(); ++options) {
        const QString name = it.next().captured(1);
        QString escaped = name;
        // Man sources write hyphens as "\-", so "--time" is looked up as "\-\-time".
        escaped.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        QVERIFY2(page.contains(escaped), qPrintable(name));
    }
    // Fails if the help text matched no option, so an empty or changed help output cannot pass
    // unnoticed.
    QVERIFY(options > 0);
}

QTEST_GUILESS_MAIN(TestInstalledTree)
#include "TestInstalledTree.moc"
