/*
 * Runs the lumora-cli preview command as a child process against a copy of the demo project. It
 * compares its PNG with what LabelRenderer draws in-process from the same template, sources and
 * time. Further cases check its refusals and its warnings for texts the chosen scale language
 * cannot show. A further case checks that the help slides carried as resources still match a fresh
 * preview. The project is opened once as SQLite in initTestCase and released in cleanupTestCase.
 */
#include "LabelTestSupport.h"

#include "app/HelpPages.h"
#include "app/ScaleLanguage.h"
#include "labels/LabelGoodsReader.h"
#include "labels/LabelRenderer.h"
#include "labels/TemplateElements.h"
#include "project/ProjectImages.h"

#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QtTest>

namespace {
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// When the child does not finish within 30 s or does not exit normally, exitCode stays −1 and no
// output is read.
CliRun RunCli(const QStringList &args, const QString &locale = QString())
{
    QProcess process;
    // LC_ALL is set only when a locale is given; otherwise the child keeps the test's environment.
    if (!locale.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), locale);
        process.setProcessEnvironment(environment);
    }
    // LUMORA_BUILD_DIR must name the folder holding lumora-cli. "preview" is put before the
    // caller's arguments.
    process.start(
        QDir(qEnvironmentVariable("LUMORA_BUILD_DIR")).filePath(QStringLiteral("lumora-cli")),
        QStringList{QStringLiteral("preview")} + args);
    CliRun run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// The same fixed time goes to the command and to the reference drawing, so dates match.
const QString kTime = QStringLiteral("2024-03-05T09:30:00");
} // namespace

class TestPreviewCommand : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void drawsAsTheWindowDoes_data();
    void drawsAsTheWindowDoes();
    void refusals_data();
    void refusals();
    void exampleSlidesAreCurrent_data();
    void exampleSlidesAreCurrent();
    void textsTheLanguageCannotShow_data();
    void textsTheLanguageCannotShow();

private:
    QTemporaryDir m_dir;
    QString m_project;
    QSqlDatabase m_db;
};

void TestPreviewCommand::initTestCase()
{
    // The .mdb file is written from a stored image and read through the SQLite driver under the
    // connection name "preview".
    m_project = m_dir.filePath(QStringLiteral("Demo.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoBase"), m_project));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("preview"));
    m_db.setDatabaseName(m_project);
    QVERIFY(m_db.open());
}

void TestPreviewCommand::cleanupTestCase()
{
    // The handle is closed and released before removeDatabase, because Qt warns when a connection
    // is still in use.
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("preview"));
}

void TestPreviewCommand::drawsAsTheWindowDoes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("source"); // "sample", "placeholders" or a PLU
    QTest::addColumn<QSize>("size");
    // 432-dot width, with heights 320, 480 and 240.
    QTest::newRow("main Э-40/5, test good")
        << QStringList{"--format", "13", "--sample"} << 13 << "sample" << QSize(432, 320);
    QTest::newRow("main Э-60/3, good 2")
        << QStringList{"--format", "16", "--plu", "2"} << 16 << "2" << QSize(432, 480);
    QTest::newRow("total ИЭ-30/2, short names")
        << QStringList{"--format", "20"} << 20 << "placeholders" << QSize(432, 240);
}

// The picture is the full-resolution drawing of the template, filled as the
// labels page (test good or short names) or the goods page (good N) fills it.
void TestPreviewCommand::drawsAsTheWindowDoes()
{
    QFETCH(QStringList, args);
    QFETCH(int, format);
    QFETCH(QString, source);
    QFETCH(QSize, size);
    const QString out = m_dir.filePath(QStringLiteral("label.png"));
    // Removing the old picture keeps a stale file from satisfying the size and pixel checks.
    QFile::remove(out);
    const CliRun run = RunCli(QStringList{m_project, out, QStringLiteral("--time"), kTime} + args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QImage written = QImage(out).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(written.size(), size);

    TemplateTable table = TemplateTable::Main;
    int button = 0;
    int height = 0;
    QVERIFY(FindTemplateOfFormat(m_db, format, table, button, height));
    // Formats above 18 are expected in the total table, the rest in the main one.
    QCOMPARE(table, format > 18 ? TemplateTable::Total : TemplateTable::Main);
    std::vector<TemplateRow> rows;
    QString error;
    QVERIFY(ReadTemplateElements(m_db, table, button, height, rows, &error));
    LabelValueSources sources;
    sources.shortNames = ReadFieldShortNames(m_db);
    sources.sampleGood = ReadSampleGood(m_db);
    sources.now = QDateTime::fromString(kTime, Qt::ISODate);
    sources.locale = QLocale();
    // "sample" and "placeholders" both mean the labels page, differing only in whether the test
    // good is checked. Any other value is a PLU on the goods page.
    if (source == QLatin1String("sample") || source == QLatin1String("placeholders")) {
        sources.labelsPage = true;
        sources.sampleChecked = source == QLatin1String("sample");
    } else {
        sources.currentGood = ReadGoodByPlu(m_db, source.toLongLong());
        QVERIFY(sources.currentGood);
    }
    const ScaleCharTable charTable;
    LabelRenderer renderer(BuiltLanguageFolder(), charTable);
    QImage expected;
    QVERIFY(renderer.DrawLabel(rows, height, sources, expected, &error));
    // The reference picture must hold some ink.
    QVERIFY(InkOutside(expected, QRect()) > 0);
    QCOMPARE(written, expected);
}

void TestPreviewCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // Argument errors are expected to exit with 2, and missing templates, goods or sheets with 1.
    QTest::newRow("no format") << QStringList{"--sample"} << 2 << "--format is required";
    QTest::newRow("sample and plu")
        << QStringList{"--format", "13", "--sample", "--plu", "1"} << 2 << "exclude";
    QTest::newRow("format not a number") << QStringList{"--format", "x"} << 2 << "FormatNumber";
    QTest::newRow("no such template") << QStringList{"--format", "99"} << 1 << "FormatNumber 99";
    QTest::newRow("no such good") << QStringList{"--format", "13", "--plu", "999"} << 1
                                  << "PLU 999";
    // LCID 407 has no fonts8x16.bmp sheet in the built language folder.
    QTest::newRow("a language without sheets")
        << QStringList{"--format", "13", "--lcid", "407"} << 1 << "fonts8x16.bmp";
}

void TestPreviewCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const QString out = m_dir.filePath(QStringLiteral("refused.png"));
    const CliRun run = RunCli(QStringList{m_project, out} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A refused run must leave no output file.
    QVERIFY(!QFile::exists(out));
}

void TestPreviewCommand::exampleSlidesAreCurrent_data()
{
    QTest::addColumn<int>("slide");
    QTest::addColumn<int>("format");
    // Slide n is drawn from formats[n − 1].
    const int formats[] = {6, 8, 11, 13, 16, 18}; // Э-30/3 ... Э-60/5
    for (int slide = 1; slide <= 6; ++slide)
        QTest::addRow("example%d", slide) << slide << formats[slide - 1];
}

// The presentation's label design examples are the program's own drawing of
// six different templates with the test good, numbers written as a Russian
// desktop shows them in the previews.
void TestPreviewCommand::exampleSlidesAreCurrent()
{
    QFETCH(int, slide);
    QFETCH(int, format);
    HelpPages::StoredPage(HelpPages::All().first()); // links the carried files in
    const QImage carried = QImage(QStringLiteral(":/help/slides/example%1.png").arg(slide))
                               .convertToFormat(QImage::Format_RGB32);
    QVERIFY(!carried.isNull());

    // Each slide uses its own folder and a project from the "Base" image, separate from m_project.
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("Data.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("Base"), project));
    const QString out = dir.filePath(QStringLiteral("example.png"));
    // The ru_RU locale gives the Russian number separators the slides show.
    const CliRun run = RunCli({project, out, QStringLiteral("--format"), QString::number(format),
                               QStringLiteral("--sample"), QStringLiteral("--time"),
                               QStringLiteral("2026-12-01T10:00:00")},
                              QStringLiteral("ru_RU.UTF-8"));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(carried, QImage(out).convertToFormat(QImage::Format_RGB32));
}

void TestPreviewCommand::textsTheLanguageCannotShow_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("warned"); // the good named in the warning; empty: none
    // Without --lcid no warning is expected, even with --strict.
    QTest::newRow("Russian good in Russian, strict")
        << QStringList{"--format", "16", "--plu", "2", "--strict"} << 0 << "";
    // LCID 409 warns about the Cyrillic good but still writes the picture and exits with 0. The
    // trailing space keeps "PLU 2" from matching, say, PLU 20.
    QTest::newRow("Russian good in English")
        << QStringList{"--format", "16", "--plu", "2", "--lcid", "409"} << 0 << "PLU 2 ";
    QTest::newRow("Russian good in English, strict")
        << QStringList{"--format", "16", "--plu", "2", "--lcid", "409", "--strict"} << 1
        << "PLU 2 ";
    // The test good on the labels page counts as a good, and the warning names it by "PLU ".
    QTest::newRow("test good in English, strict")
        << QStringList{"--format", "13", "--sample", "--lcid", "409", "--strict"} << 1 << "PLU ";
    // Short names are no good's texts.
    QTest::newRow("short names in English, strict")
        << QStringList{"--format", "20", "--lcid", "409", "--strict"} << 0 << "";
}

void TestPreviewCommand::textsTheLanguageCannotShow()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, warned);
    const QString out = m_dir.filePath(QStringLiteral("strict.png"));
    QFile::remove(out);
    const CliRun run = RunCli(QStringList{m_project, out, QStringLiteral("--time"), kTime} + args);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
    // The picture exists exactly when the run succeeded.
    QCOMPARE(QFileInfo::exists(out), exitCode == 0);
    if (warned.isEmpty()) {
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    } else {
        QVERIFY2(run.err.startsWith(QStringLiteral("lumora-cli preview: 1 goods hold characters "
                                                   "the scales' language (English, LCID 409) "
                                                   "cannot show")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(warned), qPrintable(run.err));
        // The --strict notice appears only in runs that exit with 1.
        QCOMPARE(run.err.contains(QStringLiteral("--strict: nothing was written or sent")),
                 exitCode == 1);
    }
}

QTEST_GUILESS_MAIN(TestPreviewCommand)
#include "TestPreviewCommand.moc"
