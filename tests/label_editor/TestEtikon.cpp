/*
 * Runs the built Etikon program as a child process with "--apply <edits file>" and the editor's
 * arguments, with XDG_DATA_HOME pointing at a temporary home. It checks the exit code, the error
 * output and whether the formats file changed. init lays out an editor folder holding a
 * ten-template formats file, a SQLite database under 419 and a driver ini. Each data row may first
 * damage one of these files.
 */
#include "EditorFormatsFixture.h"
#include "app/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Removes any old file and creates a SQLite database with a Labels table. The connection lives in
// an inner block, so the database and query objects are destroyed before removeDatabase; removing
// a connection that is still referenced makes Qt warn that it is in use.
bool WriteLabelDatabase(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile::remove(path);
    bool ok = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("labels"));
        db.setDatabaseName(path);
        QSqlQuery query(db);
        ok = db.open()
             && query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Labels (ID INTEGER)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("labels"));
    return ok;
}

} // namespace

// etikon run as the hand-over runs it, in an account of its own.
class TestEtikon : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every data row. It rewrites the formats file, recreates the
    // database and sets both ini keys, so damage from one row does not carry into the next.
    void init();
    void applyRuns_data();
    void applyRuns();

private:
    QTemporaryDir m_home;
    QString m_editorFolder;
    QString m_formats;
    QString m_edits;
    IniFile DriverIni() const
    {
        return IniFile(m_home.filePath(QStringLiteral("Tarvik/Ondrel/Driver.ini")));
    }
};

void TestEtikon::init()
{
    QVERIFY(m_home.isValid());
    // The trailing slash lets file names be appended directly.
    m_editorFolder = m_home.filePath(QStringLiteral("Tarvik/LumoraDesignEditor/"));
    m_formats = m_editorFolder + QStringLiteral("LabelFormats.dat");
    m_edits = m_home.filePath(QStringLiteral("edits.txt"));
    QVERIFY(WriteFile(m_formats, EditorFormatsFixture::Templates(10).Bytes()));
    QVERIFY(WriteLabelDatabase(m_editorFolder + QStringLiteral("419/db.sdb")));
    QDir().mkpath(m_home.filePath(QStringLiteral("Tarvik/Ondrel")));
    IniFile driver = DriverIni();
    // AppFolder points at the editor folder, and LCID 419 matches the database's folder.
    QVERIFY(driver.Write("Settings", "AppFolder", m_editorFolder));
    QVERIFY(driver.Write("Settings", "LCID", "419"));
}

void TestEtikon::applyRuns_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "--apply <edits>"
    QTest::addColumn<QByteArray>("edits");
    QTest::addColumn<QString>("damage"); // "db", "formats", "lcid", "appfolder" or empty
    // 0 means the edits were applied, 1 a refused edit or bad file, and 2 unusable arguments.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("changed");

    // The same list EditorCommandLine builds for total button 2 at height 40.
    const QStringList handOver{"-H:40", "-ID:10", "-0"};
    QTest::newRow("move in whole mm")
        << handOver << QByteArray("move 1 30 12\n") << "" << 0 << true;
    QTest::newRow("-ID naming no template edits the first")
        << QStringList{"-H:40", "-ID:77", "-0"} << QByteArray("set 1 X 0\n") << "" << 0 << true;
    QTest::newRow("refused edit") << handOver << QByteArray("set 1 X 55\n") << "" << 1 << false;
    // With no arguments and no edits, the program is started with an empty argument list (see
    // `all`).
    QTest::newRow("no arguments") << QStringList{} << QByteArray() << "" << 2 << false;
    // "-1" instead of "-0", so the arguments do not come from the hand-over.
    QTest::newRow("foreign arguments")
        << QStringList{"-H:40", "-ID:10", "-1"} << QByteArray() << "" << 2 << false;
    QTest::newRow("missing database")
        << handOver << QByteArray("move 1 30 12\n") << "db" << 1 << false;
    QTest::newRow("damaged database")
        << handOver << QByteArray("move 1 30 12\n") << "baddb" << 1 << false;
    QTest::newRow("damaged formats")
        << handOver << QByteArray("move 1 30 12\n") << "formats" << 1 << false;
    QTest::newRow("LCID ../x") << handOver << QByteArray("move 1 30 12\n") << "lcid" << 1 << false;
    QTest::newRow("no AppFolder") << handOver << QByteArray("move 1 30 12\n") << "appfolder" << 1
                                  << false;
}

void TestEtikon::applyRuns()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, edits);
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    QFETCH(bool, changed);

    // Damage is done before `before` is read, so "changed" compares against the damaged file.
    if (damage == "db")
        QVERIFY(QFile::remove(m_editorFolder + "419/db.sdb"));
    if (damage == "baddb")
        QVERIFY(WriteFile(m_editorFolder + "419/db.sdb", QByteArray(4096, 'x')));
    if (damage == "formats")
        QVERIFY(WriteFile(m_formats, EditorFormatsFixture::Templates(10).Bytes().chopped(3)));
    if (damage == "lcid")
        QVERIFY(DriverIni().Write("Settings", "LCID", "../x"));
    if (damage == "appfolder")
        QVERIFY(DriverIni().Write("Settings", "AppFolder", ""));
    const QByteArray before = ReadFile(m_formats);
    QVERIFY(WriteFile(m_edits, edits));

    QProcess etikon;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The Tarvik folders made in init sit under this path. The offscreen platform lets the Qt
    // program run with no display.
    environment.insert("XDG_DATA_HOME", m_home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    etikon.setProcessEnvironment(environment);
    const QStringList all = arguments.isEmpty() && edits.isEmpty()
                                ? QStringList{}
                                : QStringList{"--apply", m_edits} + arguments;
    etikon.start(qEnvironmentVariable("LUMORA_BUILD_DIR") + "/Etikon/Etikon", all);
    // Fails if the program has not finished within 60 seconds.
    QVERIFY(etikon.waitForFinished(60000));
    const QString output = QString::fromUtf8(etikon.readAllStandardError());
    // A crash must fail here rather than pass as some exit code; the error output is printed when
    // the exit code differs.
    QCOMPARE(etikon.exitStatus(), QProcess::NormalExit);
    QVERIFY2(etikon.exitCode() == exitCode, qPrintable(output));
    // Every failure must be explained on the error output.
    if (exitCode != 0)
        QVERIFY(!output.isEmpty());

    const QByteArray after = ReadFile(m_formats);
    // The file must change exactly when the row expects it, so a refused run leaves it byte for
    // byte as before.
    QCOMPARE(after != before, changed);
    if (changed) {
        // A changed file must read without stopping early and keep the same number of records,
        // since these edits only move or set fields.
        const EditorLabelFormats read = EditorLabelFormats::Read(after);
        QVERIFY(!read.stoppedEarly);
        QCOMPARE(read.records.size(), EditorLabelFormats::Read(before).records.size());
    }
}

QTEST_GUILESS_MAIN(TestEtikon)
#include "TestEtikon.moc"
