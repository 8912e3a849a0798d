/*
 * Tests the hand-over between the program and the label editor. It checks the argument list built
 * for the editor and parsed back by the editor, the copying of one language's database and formats
 * files into the editor's folder and back, and the running of the editor program. The file tests
 * copy into a fake maker folder inside a temporary directory, holding ru and en files and a driver
 * ini. The program tests run small /bin/sh scripts as the editor.
 */
#include "app/IniFile.h"
#include "labels/editor/EditorCommandLine.h"
#include "labels/editor/EditorFiles.h"
#include "labels/editor/EditorProgram.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Returns an empty array if the file cannot be opened, the same as for an empty file. The expected
// contents compared against it are never empty.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so callers can write into new folders.
bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Writes a shell script and makes it executable by its owner; the path is returned even if the
// write failed.
QString Script(const QString &folder, const QString &name, const QByteArray &body)
{
    const QString path = folder + QLatin1Char('/') + name;
    WriteAll(path, "#!/bin/sh\n" + body);
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

} // namespace

class TestEditorLink : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void parsedCommandLine_data();
    void parsedCommandLine();
    void copiesToTheEditorAndBack_data();
    void copiesToTheEditorAndBack();
    void runsTheProgramWithoutShell();
    void reportsHowTheProgramEnded();
};

// The expected -ID is 3 + button for main and 8 + button for total (see the check in commandLine).
// For example, main 3 gives 6, total 2 gives 10, and total 0 gives 8.
void TestEditorLink::commandLine_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("total");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("main 3 at 60") << 60 << false << 3 << QStringList{"-H:60", "-ID:6", "-0"};
    QTest::newRow("total - at 30") << 30 << true << 0 << QStringList{"-H:30", "-ID:8", "-0"};
    QTest::newRow("total 2 at 40") << 40 << true << 2 << QStringList{"-H:40", "-ID:10", "-0"};
    QTest::newRow("main 1 at 30") << 30 << false << 1 << QStringList{"-H:30", "-ID:4", "-0"};
    QTest::newRow("total 5 at 60") << 60 << true << 5 << QStringList{"-H:60", "-ID:13", "-0"};
}

void TestEditorLink::commandLine()
{
    QFETCH(int, height);
    QFETCH(bool, total);
    QFETCH(int, button);
    QFETCH(QStringList, expected);
    const QStringList arguments = EditorCommandLine(
        height, total ? EditorTemplateBlock::Total : EditorTemplateBlock::Main, button);
    // Compared as a whole list, so argument order matters.
    QCOMPARE(arguments, expected);

    EditorStartRequest request;
    // The editor side must parse the list back into the same height and template number.
    QVERIFY(ParseEditorCommandLine(arguments, request));
    QCOMPARE(request.labelHeight, height);
    QCOMPARE(request.templateId, (total ? 8 : 3) + button);
}

// Each list must be refused: empty, missing "-0", a trailing extra argument, swapped order, a
// letter O instead of a zero, an empty number, a negative number, or digits from another script.
void TestEditorLink::parsedCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("no -0") << QStringList{"-H:40", "-ID:10"};
    QTest::newRow("extra") << QStringList{"-H:40", "-ID:10", "-0", "x"};
    QTest::newRow("order") << QStringList{"-ID:10", "-H:40", "-0"};
    QTest::newRow("letters") << QStringList{"-H:4O", "-ID:10", "-0"};
    QTest::newRow("empty number") << QStringList{"-H:", "-ID:10", "-0"};
    QTest::newRow("sign") << QStringList{"-H:40", "-ID:-1", "-0"};
    QTest::newRow("other digits") << QStringList{"-H:٤٠", "-ID:10", "-0"};
}

void TestEditorLink::parsedCommandLine()
{
    QFETCH(QStringList, arguments);
    EditorStartRequest request;
    QVERIFY(!ParseEditorCommandLine(arguments, request));
}

void TestEditorLink::copiesToTheEditorAndBack_data()
{
    // "pair" is the language suffix expected to be copied; empty means nothing may be copied.
    QTest::addColumn<QString>("lcid"); // empty: no "LCID" key
    QTest::addColumn<QString>("appFolder");
    QTest::addColumn<bool>("blockTarget"); // a folder where the editor's formats file goes
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("pair");

    // Without an LCID key, the ru files are used and the folder is 419 (see lcidFolder).
    QTest::newRow("fresh account")
        << QString() << "x" << false << int(EditorFilesResult::Ok) << "ru";
    QTest::newRow("LCID 409") << "409"
                              << "x" << false << int(EditorFilesResult::Ok) << "en";
    QTest::newRow("LCID ../x") << "../x"
                               << "x" << false << int(EditorFilesResult::UnsafeLcid) << "";
    // With an empty AppFolder the status is NoAppFolder, yet the ru files are still copied.
    QTest::newRow("empty AppFolder") << "419"
                                     << "" << false << int(EditorFilesResult::NoAppFolder) << "ru";
    QTest::newRow("unwritable target") << "419"
                                       << "x" << true << int(EditorFilesResult::CopyFailed) << "";
}

void TestEditorLink::copiesToTheEditorAndBack()
{
    QFETCH(QString, lcid);
    QFETCH(QString, appFolder);
    QFETCH(bool, blockTarget);
    QFETCH(int, status);
    QFETCH(QString, pair);

    QTemporaryDir maker;
    const EditorPaths paths = EditorPaths::For(Edition::Design, maker.path() + QLatin1Char('/'));
    QCOMPARE(paths.editorFolder, maker.path() + QStringLiteral("/LumoraDesignEditor/"));
    // The file contents name their language, so the later reads show which language was copied.
    for (const QString &language : {QStringLiteral("ru"), QStringLiteral("en")}) {
        QVERIFY(
            WriteAll(paths.projectFolder + "db_" + language + ".sdb", "db " + language.toUtf8()));
        QVERIFY(WriteAll(paths.projectFolder + "LabelFormats_" + language + ".dat",
                         "formats " + language.toUtf8()));
    }
    IniFile driver(paths.DriverIniPath());
    // The ini's folder must exist before IniFile::Write can create the file.
    QDir().mkpath(paths.driverFolder);
    QVERIFY(driver.Write("Settings", "AppFolder", appFolder));
    if (!lcid.isEmpty())
        QVERIFY(driver.Write("Settings", "LCID", lcid));
    if (blockTarget)
        QVERIFY(QDir().mkpath(paths.EditorFormatsPath()));

    const EditorFilesResult prepared = PrepareEditorFiles(paths);
    QCOMPARE(int(prepared.status), status);
    // The database goes into a folder named by the LCID, 419 by default.
    const QString lcidFolder = paths.editorFolder + (lcid.isEmpty() ? "419" : lcid) + "/";
    if (status == EditorFilesResult::CopyFailed)
        QCOMPARE(prepared.failedPath, paths.EditorFormatsPath());
    // When nothing may be copied, the checks look for "x" next to the editor folder and at its
    // "../x", where an unchecked LCID would have led.
    if (pair.isEmpty()) {
        // Nothing written outside EditorFolder.
        QVERIFY(!QFileInfo::exists(maker.path() + "/x"));
        QVERIFY(!QFileInfo::exists(QFileInfo(paths.editorFolder + "../x").absoluteFilePath()));
        return;
    }
    QCOMPARE(ReadAll(lcidFolder + "db.sdb"), "db " + pair.toUtf8());
    QCOMPARE(ReadAll(paths.EditorFormatsPath()), "formats " + pair.toUtf8());

    // The editor's changes travel back to the language's files only.
    QVERIFY(WriteAll(lcidFolder + "db.sdb", "edited db"));
    QVERIFY(WriteAll(paths.EditorFormatsPath(), "edited formats"));
    // ReturnEditorFiles must report the same status as PrepareEditorFiles, including NoAppFolder.
    QCOMPARE(int(ReturnEditorFiles(paths).status), status);
    QCOMPARE(ReadAll(paths.projectFolder + "db_" + pair + ".sdb"), QByteArray("edited db"));
    QCOMPARE(ReadAll(paths.projectFolder + "LabelFormats_" + pair + ".dat"),
             QByteArray("edited formats"));
    const QString other = pair == "ru" ? "en" : "ru";
    // The other language's database must keep its original contents.
    QCOMPARE(ReadAll(paths.projectFolder + "db_" + other + ".sdb"), "db " + other.toUtf8());
}

void TestEditorLink::runsTheProgramWithoutShell()
{
    QTemporaryDir dir;
    const QString log = dir.filePath("arguments");
    const QString program =
        Script(dir.path(), "editor",
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.toUtf8() + "'\n");
    // ";", a space and "$(id)" would act if a shell parsed the line. The log must hold them
    // verbatim, and the "shell" file must not appear.
    const QStringList arguments{"-H:40", "a b;touch " + dir.filePath("shell"), "$(id)"};
    const EditorRunResult result = RunEditorProgram(program, arguments);
    QCOMPARE(int(result.outcome), int(EditorRunResult::Ended));
    QCOMPARE(QString::fromUtf8(ReadAll(log)), arguments.join('\n') + '\n');
    QVERIFY(!QFileInfo::exists(dir.filePath("shell")));
}

void TestEditorLink::reportsHowTheProgramEnded()
{
    QTemporaryDir dir;
    EditorRunResult result = RunEditorProgram(dir.filePath("missing"), {});
    QCOMPARE(int(result.outcome), int(EditorRunResult::FailedToStart));
    QVERIFY(!result.errorText.isEmpty());

    // The script kills itself with SIGSEGV, which must be reported as a crash.
    result = RunEditorProgram(Script(dir.path(), "crash", "kill -SEGV $$\n"), {});
    QCOMPARE(int(result.outcome), int(EditorRunResult::Crashed));

    // A nonzero exit code still counts as Ended, not as a failure.
    result = RunEditorProgram(Script(dir.path(), "fails", "exit 3\n"), {});
    QCOMPARE(int(result.outcome), int(EditorRunResult::Ended));
}

QTEST_GUILESS_MAIN(TestEditorLink)
#include "TestEditorLink.moc"
