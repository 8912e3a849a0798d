// lumora-cli upload, export-usb and check, run as a user runs them, against
// scale simulators on 127.0.0.1 and on a pseudo-terminal.
#include "link/SimProcess.h"
#include "scales/ClosedEndpoint.h"

#include "project/DamagedProject.h"
#include "project/ProjectImages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace {

// Result of one lumora-cli run; exitCode stays -1 when the process times out or does not exit
// normally.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Returns an empty array when the file cannot be opened; tests compare bytes taken before and
// after a run to show the command left the project as it was.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs the lumora-cli binary as a child process against a fresh copy of the demo project and scale
// simulators, then checks exit codes, output text and what the project and simulators hold
// afterwards.
class TestScalesCli : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void checkPrintsTheNumber();
    void checkJson();
    void uploadJson_data();
    void uploadJson();
    void uploadServesListedScalesThroughTheIniPortMap();
    void uploadToGivenScaleWithPortMapOption();
    void uploadStopsAtTheFirstUnreachableScale();
    void uploadWithJobsKeepsGoingPastFailingScales();
    void uploadWithoutKeepGoingStopsAsBefore();
    void uploadServesTwoScalesOnOnePtyInTurn();
    void uploadShowsProgressOnATerminal();
    void uploadWithoutScaleFails_data();
    void uploadWithoutScaleFails();
    void exportWritesEveryTarget();
    void textsTheLanguageCannotShow_data();
    void textsTheLanguageCannotShow();
    void wrongArgumentsExitTwo_data();
    void wrongArgumentsExitTwo();
    void damagedProjectIsRefused_data();
    void damagedProjectIsRefused();
    void incompleteProjectIsRefused_data();
    void incompleteProjectIsRefused();
    void floodingScaleEndsTheUpload_data();
    void floodingScaleEndsTheUpload();
    void unwrittenLastDateFailsTheUpload_data();
    void unwrittenLastDateFailsTheUpload();
    void unreadableScalesTableFailsTheUpload();

private:
    CliRun Cli(const QStringList &args);
    QString Scalar(const QString &sql);
    bool Exec(const QString &sql, const QVariantList &values = {});

    // Recreated in each init so every test gets a new home folder; it holds the project copy and
    // the "data" folder the CLI uses as XDG_DATA_HOME.
    std::unique_ptr<QTemporaryDir> m_home;
    QString m_project;
};

void TestScalesCli::init()
{
    // Replacing the pointer destroys the previous test's folder, and with it that folder's files.
    m_home = std::make_unique<QTemporaryDir>();
    m_project = m_home->filePath(QStringLiteral("project.mdb"));
    QVERIFY(WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), m_project));
}

CliRun TestScalesCli::Cli(const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the CLI's data folder into the test home, so settings files the tests write and data
    // files the CLI exports both live under m_home.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/lumora-cli"), args);
    CliRun run;
    // Waits up to 60 s; on timeout the run keeps exitCode -1 and empty output, so a hanging CLI
    // fails the test instead of blocking it.
    if (!process.waitForFinished(60000))
        return run;
    // A crash also reports -1, never an exit code that a test could mistake for a result.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString TestScalesCli::Scalar(const QString &sql)
{
    // Returned unchanged when the database cannot be opened, the query fails or it yields no row.
    QString value = QStringLiteral("<none>");
    {
        // The inner block destroys the query and the database handle before removeDatabase, so the
        // "cli" connection is no longer in use when it is removed.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli"));
        db.setDatabaseName(m_project);
        QSqlQuery query(db);
        // Only the first column of the first row is read; a NULL reads as an empty string, and
        // tests that need a NULL seen as empty also use coalesce.
        if (db.open() && query.exec(sql) && query.next())
            value = query.value(0).toString();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cli"));
    return value;
}

bool TestScalesCli::Exec(const QString &sql, const QVariantList &values)
{
    // False when the database cannot be opened, the statement cannot be prepared or it fails to
    // run.
    bool done = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cli"));
        db.setDatabaseName(m_project);
        QSqlQuery query(db);
        if (db.open() && query.prepare(sql)) {
            // Values bind in order to the statement's "?" placeholders.
            for (const QVariant &value : values)
                query.addBindValue(value);
            done = query.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cli"));
    return done;
}

void TestScalesCli::checkPrintsTheNumber()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--number", "987654"}),
             qPrintable(scale.Error()));
    // The number the simulator was started with is printed alone on standard output.
    CliRun run = Cli({"check", scale.TcpEndpoint()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("987654\n"));
    QVERIFY(scale.Stop());
    // After Stop nothing listens on the endpoint, so the same check ends with 1 and the offline
    // text on standard error.
    run = Cli({"check", scale.TcpEndpoint()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains(QStringLiteral("Не в сети")));
}

namespace {
// Standard output as the one JSON document it must be; empty when it is not.
QJsonObject Document(const CliRun &run)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    // Anything but exactly one JSON object logs the raw output and returns an empty object, whose
    // lookups then fall back to the defaults given below.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("not one JSON document: %s", qPrintable(run.out));
        return {};
    }
    return document.object();
}
} // namespace

void TestScalesCli::checkJson()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--number", "987654"}),
             qPrintable(scale.Error()));
    CliRun run = Cli({"check", scale.TcpEndpoint(), "--json"});
    QCOMPARE(run.exitCode, 0);
    QJsonObject document = Document(run);
    QCOMPARE(document.value("command").toString(), QStringLiteral("check"));
    // Each default is the opposite of the expected value, so a missing key fails the compare
    // instead of passing by default.
    QCOMPARE(document.value("ok").toBool(false), true);
    QJsonObject answer = document.value("scales").toArray().at(0).toObject();
    QCOMPARE(answer.value("connection").toString(), scale.TcpEndpoint());
    QCOMPARE(answer.value("number").toInteger(), 987654);
    QCOMPARE(answer.value("result").toInt(-1), 0);
    QVERIFY(answer.value("seconds").toDouble(-1) >= 0);
    // With --json the plain number line moves from standard output to standard error.
    QCOMPARE(run.err, QStringLiteral("987654\n"));
    QVERIFY(scale.Stop());

    run = Cli({"check", scale.TcpEndpoint(), "--json"});
    QCOMPARE(run.exitCode, 1);
    document = Document(run);
    QCOMPARE(document.value("ok").toBool(true), false);
    answer = document.value("scales").toArray().at(0).toObject();
    // An offline scale reports null as its number, not 0.
    QVERIFY(answer.value("number").isNull());
    QVERIFY(answer.value("result").toInt(0) != 0);
    QCOMPARE(answer.value("message").toString(), QStringLiteral("Не в сети"));
}

void TestScalesCli::uploadJson_data()
{
    // Each row lists the scales to create, in list order.
    QTest::addColumn<QStringList>("kinds"); // per listed scale: "healthy", "refusing", "missing"
    QTest::addColumn<int>("exitCode");
    QTest::newRow("served") << QStringList{"healthy", "healthy"} << 0;
    QTest::newRow("a refused and a missing scale")
        << QStringList{"healthy", "refusing", "missing"} << 1;
}

// One document per run with one entry per scale, in list order under
// --jobs 1; the human lines go to standard error.
void TestScalesCli::uploadJson()
{
    QFETCH(QStringList, kinds);
    QFETCH(int, exitCode);
    std::vector<std::unique_ptr<SimProcess>> sims;
    QStringList connections;
    for (int i = 0; i < kinds.size(); ++i) {
        QString connection;
        if (kinds.at(i) == QLatin1String("missing")) {
            // A port taken free and released, so the connection is refused.
            connection = ClosedEndpoint();
        } else {
            auto sim = std::make_unique<SimProcess>();
            QStringList args{"--tcp", "127.0.0.1:0"};
            if (kinds.at(i) == QLatin1String("refusing"))
                args << "--refuse-file"
                     << "6:0x43";
            QVERIFY2(sim->Start(args), qPrintable(sim->Error()));
            connection = sim->TcpEndpoint();
            sims.push_back(std::move(sim));
        }
        connections << connection;
        // Rows get ids 1, 2 and so on, names "Весы 1" and so on, and numbers 201, 202 and so on,
        // all marked Used.
        QVERIFY(
            Exec("insert into Scales (ID, Name, Number, Connection, Used) values (?, ?, ?, ?, 1)",
                 {i + 1, QStringLiteral("Весы %1").arg(i + 1), 201 + i, connection}));
    }

    // --keep-going makes every listed scale get an entry, even after a failure.
    const CliRun run = Cli({"upload", m_project, "--keep-going", "--json"});
    QCOMPARE(run.exitCode, exitCode);
    const QJsonObject document = Document(run);
    QCOMPARE(document.value("command").toString(), QStringLiteral("upload"));
    QCOMPARE(document.value("ok").toBool(exitCode != 0), exitCode == 0);
    const QJsonArray scales = document.value("scales").toArray();
    // One entry for each listed scale, the refused and unreachable ones included, in list order.
    QCOMPARE(scales.size(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i) {
        const QJsonObject scale = scales.at(i).toObject();
        QCOMPARE(scale.value("connection").toString(), connections.at(i));
        // The number comes from the table row, so even the unreachable scale reports 201 plus its
        // position.
        QCOMPARE(scale.value("number").toInteger(), 201 + i);
        QVERIFY(scale.value("seconds").toDouble(-1) >= 0);
        const QString message = scale.value("message").toString();
        if (kinds.at(i) == QLatin1String("healthy")) {
            QCOMPARE(scale.value("result").toInt(-1), 0);
            QCOMPARE(message, QString());
        } else {
            QVERIFY(scale.value("result").toInt(0) != 0);
            // A refusing scale fails on the print template file; an unreachable one fails to
            // connect and is named as "Name (connection)".
            const QString expected =
                kinds.at(i) == QLatin1String("refusing")
                    ? QStringLiteral("Ошибка выгрузки файла шаблонов печати")
                    : QStringLiteral("Ошибка подключения к весам \"Весы %1 (%2)\"")
                          .arg(i + 1)
                          .arg(connections.at(i));
            QCOMPARE(message, expected);
        }
        // The tab-separated line went to standard error.
        QVERIFY2(run.err.contains(QStringLiteral("%1\t%2\t").arg(connections.at(i)).arg(201 + i)),
                 qPrintable(run.err));
    }
    for (auto &sim : sims)
        QVERIFY(sim->Stop());
}

// The settings file at the edition 1 path maps COM6 to the simulator's pseudo-terminal, and the
// CLI is run with --edition 1 so it reads that file.
void TestScalesCli::uploadServesListedScalesThroughTheIniPortMap()
{
    SimProcess tcpScale;
    SimProcess comScale;
    QVERIFY2(tcpScale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(tcpScale.Error()));
    QVERIFY2(comScale.Start({"--serial", "pty"}), qPrintable(comScale.Error()));
    // The edition 1 settings file maps COM6; the default edition's would not.
    QSettings ini(m_home->filePath(QStringLiteral("data/Tarvik/LumoraDesign/Vagora.ini")),
                  QSettings::IniFormat);
    ini.setValue(QStringLiteral("SerialPorts/COM6"), comScale.SerialDevice());
    ini.sync();
    QVERIFY(Exec("insert into Scales (ID, Name, Connection, Used) values (1, 'Касса', ?, 1)",
                 {tcpScale.TcpEndpoint()}));
    // Row 2 names COM6, which only the ini port map turns into a device.
    QVERIFY(Exec("insert into Scales (ID, Name, Connection, Used) values (2, 'Склад', 'COM6', 1)"));
    // Row 3 is not Used; its address has no listener, so trying it would fail the run.
    QVERIFY(Exec(
        "insert into Scales (ID, Name, Connection, Used) values (3, 'Запас', '127.0.0.1:1', 0)"));
    // With 64 in KeysQuantity each served scale gets 3 + 64 commands, checked below.
    QVERIFY(Exec("update Settings set Value = '64' where Name = 'KeysQuantity'"));

    const CliRun run = Cli({"upload", m_project, "--edition", "1"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.endsWith(QStringLiteral("\nВыгрузка данных произведена успешно\n")));
    // No Number was inserted, so the number column shows 0 for both scales.
    QVERIFY(run.out.contains(tcpScale.TcpEndpoint() + "\t0\tok\t"));
    QVERIFY(run.out.contains("COM6\t0\tok\t"));
    for (SimProcess *scale : {&tcpScale, &comScale}) {
        QVERIFY(!scale->StoredFile(1).isEmpty());
        QCOMPARE(scale->Commands().size(), 3 + 64);
    }
    QVERIFY(!Scalar("select LastDate from Scales where ID = 1").isEmpty());
    QVERIFY(!Scalar("select LastDate from Scales where ID = 2").isEmpty());
    // coalesce makes a NULL read as empty; the unused row got no upload date.
    QCOMPARE(Scalar("select coalesce(LastDate, '') from Scales where ID = 3"), QString());
    QVERIFY(tcpScale.Stop());
    QVERIFY(comScale.Stop());
}

void TestScalesCli::uploadToGivenScaleWithPortMapOption()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--serial", "pty"}), qPrintable(scale.Error()));
    // --port-map maps COM9 to the device for this run without any settings file.
    const CliRun run =
        Cli({"upload", m_project, "--scale", "COM9", "--port-map", "COM9=" + scale.SerialDevice()});
    QCOMPARE(run.exitCode, 0);
    // 4 commands with the demo project's own settings, against 3 + 64 in the test above.
    QCOMPARE(scale.Commands().size(), 4);
    QVERIFY(scale.Stop());
}

void TestScalesCli::uploadStopsAtTheFirstUnreachableScale()
{
    SimProcess second;
    QVERIFY2(second.Start({"--tcp", "127.0.0.1:0"}), qPrintable(second.Error()));
    const QString closed = ClosedEndpoint();
    // Without --keep-going the first failure ends the run before the second scale is tried.
    const CliRun run =
        Cli({"upload", m_project, "--scale", closed, "--scale", second.TcpEndpoint()});
    QCOMPARE(run.exitCode, 1);
    // A scale given with --scale has its connection as its name, hence the connection twice in the
    // message.
    QVERIFY(run.err.contains(QStringLiteral("Ошибка подключения к весам \"%1 (%1)\"").arg(closed)));
    QVERIFY(run.err.contains(QStringLiteral("Ошибка передачи данных в весы.")));
    // The second scale never received a frame.
    QVERIFY(second.ReceivedFrames().isEmpty());
    QVERIFY(second.Stop());
}

void TestScalesCli::uploadWithJobsKeepsGoingPastFailingScales()
{
    SimProcess healthy[3];
    for (SimProcess &scale : healthy)
        QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    SimProcess refusing;
    QVERIFY2(refusing.Start({"--tcp", "127.0.0.1:0", "--refuse-file", "6:0x43"}),
             qPrintable(refusing.Error()));
    // Free-then-released port, so connecting to it is refused.
    const QString unreachable = ClosedEndpoint();
    // List order mixes failing scales between healthy ones.
    const QStringList connections{healthy[0].TcpEndpoint(), refusing.TcpEndpoint(), unreachable,
                                  healthy[1].TcpEndpoint(), healthy[2].TcpEndpoint()};
    for (int i = 0; i < connections.size(); ++i)
        QVERIFY(
            Exec("insert into Scales (ID, Name, Number, Connection, Used) values (?, ?, ?, ?, 1)",
                 {i + 1, QStringLiteral("Весы %1").arg(i + 1), 101 + i, connections.at(i)}));

    // Three scales at once and no stop on failure: the two failing scales must not keep the three
    // healthy ones from being served.
    const CliRun run = Cli({"upload", m_project, "--jobs", "3", "--keep-going"});
    QCOMPARE(run.exitCode, 1);
    // The finish order under --jobs 3 is not fixed, so each expected line is found by its prefix
    // instead of its position.
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), connections.size()); // one per scale; the final message goes to stderr
    QVERIFY(run.err.contains(QStringLiteral("Ошибка передачи данных в весы.")));
    const QStringList expected{
        "ok", QStringLiteral("Ошибка выгрузки файла шаблонов печати"),
        QStringLiteral("Ошибка подключения к весам \"Весы 3 (%1)\"").arg(unreachable), "ok", "ok"};
    for (int i = 0; i < connections.size(); ++i) {
        const QString prefix =
            QStringLiteral("%1\t%2\t%3\t").arg(connections.at(i)).arg(101 + i).arg(expected.at(i));
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                       [&](const QString &l) { return l.startsWith(prefix); });
        QVERIFY2(line != lines.cend(), qPrintable(prefix + " in\n" + run.out));
        // Each line ends with the time taken, in seconds.
        QVERIFY2(line->endsWith(" s"), qPrintable(*line));
        const QString lastDate = Scalar(
            QStringLiteral("select coalesce(LastDate, '') from Scales where ID = %1").arg(i + 1));
        // Only served scales get an upload date in the project.
        QCOMPARE(lastDate.isEmpty(), expected.at(i) != "ok");
    }
    // Every healthy scale holds the same bytes of every file.
    for (int type : {32, 1, 2, 3, 4, 5, 6, 7, 8}) {
        const QByteArray first = healthy[0].StoredFile(type);
        QVERIFY2(!first.isEmpty(), qPrintable(QString::number(type)));
        QCOMPARE(healthy[1].StoredFile(type), first);
        QCOMPARE(healthy[2].StoredFile(type), first);
    }
    // The refusing scale rejected file 6 and keeps none of it.
    QVERIFY(refusing.StoredFile(6).isEmpty());
    for (SimProcess &scale : healthy)
        QVERIFY(scale.Stop());
    QVERIFY(refusing.Stop());
}

void TestScalesCli::uploadWithoutKeepGoingStopsAsBefore()
{
    SimProcess first;
    SimProcess refusing;
    SimProcess last;
    QVERIFY2(first.Start({"--tcp", "127.0.0.1:0"}), qPrintable(first.Error()));
    QVERIFY2(refusing.Start({"--tcp", "127.0.0.1:0", "--refuse-file", "6:0x43"}),
             qPrintable(refusing.Error()));
    QVERIFY2(last.Start({"--tcp", "127.0.0.1:0"}), qPrintable(last.Error()));
    // Scales given with --scale, no --keep-going: the refusal on the second stops the run.
    const CliRun run = Cli({"upload", m_project, "--scale", first.TcpEndpoint(), "--scale",
                            refusing.TcpEndpoint(), "--scale", last.TcpEndpoint()});
    QCOMPARE(run.exitCode, 1);
    // Two lines on standard output; the third scale, never reached, has none.
    QCOMPARE(run.out.count('\n'), 2);
    // Scales given with --scale have no known number, shown as "-".
    QVERIFY(run.out.startsWith(first.TcpEndpoint() + "\t-\tok\t"));
    QVERIFY(run.err.contains(QStringLiteral("Ошибка выгрузки файла шаблонов печати")));
    // The first scale got its whole sequence, through file 8, before the run stopped.
    QVERIFY(!first.StoredFile(8).isEmpty());
    QVERIFY(last.ReceivedFrames().isEmpty());
    for (SimProcess *scale : {&first, &refusing, &last})
        QVERIFY(scale->Stop());
}

void TestScalesCli::uploadServesTwoScalesOnOnePtyInTurn()
{
    // The port is opened exclusively: two scales on it at once would make
    // the second connect fail.
    SimProcess scale;
    SimProcess other;
    QVERIFY2(scale.Start({"--serial", "pty"}), qPrintable(scale.Error()));
    QVERIFY2(other.Start({"--tcp", "127.0.0.1:0"}), qPrintable(other.Error()));
    // COM3 and COM4 both map to the one pseudo-terminal while --jobs 3 allows parallel work; exit
    // 0 means the two uploads to it were run one after the other.
    const CliRun run =
        Cli({"upload", m_project, "--jobs", "3", "--scale", "COM3", "--scale", "COM4", "--scale",
             other.TcpEndpoint(), "--port-map", "COM3=" + scale.SerialDevice(), "--port-map",
             "COM4=" + scale.SerialDevice()});
    QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    QVERIFY(run.out.contains("COM3\t-\tok\t"));
    QVERIFY(run.out.contains("COM4\t-\tok\t"));
    // Two complete sequences reached the one device, each with its settings commands.
    QCOMPARE(scale.Commands().size(), 2 * 4);
    QVERIFY(scale.Stop());
    QVERIFY(other.Stop());
}

void TestScalesCli::uploadShowsProgressOnATerminal()
{
    // Adds 3000 goods, ids 1000 to 3999, through a recursive CTE, so the goods file is large
    // enough for the progress line to be redrawn many times.
    QVERIFY(
        Exec("with recursive n(i) as (select 1000 union all select i + 1 from n where i < 3999) "
             "insert into Goods (ID, Code, BasicUnit, Price, Name, VisibleName, PLU, Barcode) "
             "select i, 'C' || i, 'кг', '12,50', 'Товар с длинным названием ' || i, 'Товар ' || i, "
             "i, '0' from n"));
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    QVERIFY(Exec("insert into Scales (ID, Name, Connection, Used) values (1, 'Касса', ?, 1)",
                 {scale.TcpEndpoint()}));

    // script(1) gives the command line a terminal; the progress goes to it.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("LUMORA_PROJECT"), m_project);
    env.insert(QStringLiteral("LUMORA_CLI"),
               qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/lumora-cli"));
    process.setProcessEnvironment(env);
    // script -q runs quietly, -e returns the child's exit code, -f flushes as it goes and -c runs
    // the command; the transcript goes to /dev/null. The paths come in through environment
    // variables quoted in the shell command, so spaces in them are safe.
    process.start(QStringLiteral("script"),
                  {"-qefc", "\"$LUMORA_CLI\" upload \"$LUMORA_PROJECT\"", "/dev/null"});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const QString screen = QString::fromUtf8(process.readAllStandardOutput());
    const QString label = QStringLiteral("Касса (%1): ").arg(scale.TcpEndpoint());
    // Progress lines are redrawn with carriage returns, so splitting on '\r' yields each state of
    // the line.
    QStringList lines = screen.split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    // Keeps only this scale's progress lines, dropping other output.
    lines.removeIf([&label](const QString &line) { return !line.startsWith(label); });
    QVERIFY2(lines.size() > 30, qPrintable(screen.left(400)));
    // Percentages between whole parts: the goods file moves the line block by block.
    QSet<QString> withinGoods;
    // Distinct lines while part 1 of 13 is sent show the percentage moving within that part.
    for (const QString &line : lines)
        if (line.startsWith(label + QStringLiteral("1/13 parts")))
            withinGoods.insert(line.trimmed());
    QVERIFY2(withinGoods.size() >= 5, qPrintable(screen.left(400)));
    // The last redraw reports every part done, at 100%.
    QVERIFY(lines.last().startsWith(label + QStringLiteral("13/13 parts, 100%")));
    QVERIFY(screen.contains(QStringLiteral("Выгрузка данных произведена успешно")));
    QVERIFY(scale.Stop());
}

void TestScalesCli::uploadWithoutScaleFails_data()
{
    QTest::addColumn<QString>("sql");
    // Three ways for a project to have no scale to serve; each must end with 1 and the same
    // message.
    QTest::newRow("no scale marked Used") << "update Scales set Used = 0";
    QTest::newRow("empty scales list") << "delete from Scales";
    QTest::newRow("no Scales table") << "drop table Scales";
}

void TestScalesCli::uploadWithoutScaleFails()
{
    QFETCH(QString, sql);
    // One unused row is added first, so the update and the delete find a row to act on.
    QVERIFY(Exec(QStringLiteral(
        "insert into Scales (ID, Name, Connection, Used) values (1, 'A', '127.0.0.1:1', 0)")));
    QVERIFY(Exec(sql));
    const CliRun run = Cli({"upload", m_project});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("no scale to upload to")), qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("успешно")));
}

void TestScalesCli::exportWritesEveryTarget()
{
    const QString a = m_home->filePath(QStringLiteral("a"));
    const QString b = m_home->filePath(QStringLiteral("b"));
    QVERIFY(QDir().mkpath(a) && QDir().mkpath(b));
    // Several --to folders: each gets the files, and so does the data folder under XDG_DATA_HOME.
    const CliRun run = Cli({"export-usb", m_project, "--to", a, "--to", b});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(QStringLiteral("Запись на USB-Flash произведена успешно.")));
    for (const QString &folder :
         {a, b, m_home->filePath(QStringLiteral("data/Tarvik/LumoraDesignIntegration"))})
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 11);
    const CliRun failed =
        Cli({"export-usb", m_project, "--to", m_home->filePath(QStringLiteral("missing"))});
    QCOMPARE(failed.exitCode, 1);
    // A folder that does not exist ends the run with 1, and its path is named on standard error.
    QVERIFY(failed.err.contains(m_home->filePath(QStringLiteral("missing"))));
}

void TestScalesCli::textsTheLanguageCannotShow_data()
{
    QTest::addColumn<QString>("command");
    // Rows with 419 expect no warning; the others expect one, since the demo goods hold Russian
    // text.
    QTest::addColumn<QString>("lcid"); // of the edition's "Vagora.ini"
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("warned");
    // The demonstration goods are Russian.
    QTest::newRow("upload, English, strict") << "upload"
                                             << "409" << true << true;
    QTest::newRow("upload, English") << "upload"
                                     << "409" << false << true;
    QTest::newRow("upload, Russian, strict") << "upload"
                                             << "419" << true << false;
    QTest::newRow("export-usb, Latvian, strict") << "export-usb"
                                                 << "426" << true << true;
    QTest::newRow("export-usb, Latvian") << "export-usb"
                                         << "426" << false << true;
    QTest::newRow("export-usb, Russian, strict") << "export-usb"
                                                 << "419" << true << false;
}

void TestScalesCli::textsTheLanguageCannotShow()
{
    QFETCH(QString, command);
    QFETCH(QString, lcid);
    QFETCH(bool, strict);
    QFETCH(bool, warned);
    const QString folder = m_home->filePath(QStringLiteral("data/Tarvik/LumoraDesignIntegration"));
    QVERIFY(QDir().mkpath(folder));
    // The LCID goes into the ini file in the data folder the CLI reads.
    QSettings(folder + QStringLiteral("/Vagora.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("Settings/LCID"), lcid);
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    const QString stick = m_home->filePath(QStringLiteral("stick"));
    QVERIFY(QDir().mkpath(stick));
    QStringList args{command, m_project};
    // upload is given the simulator with --scale; export-usb is given the stick folder with --to.
    args << (command == QLatin1String("upload") ? QStringLiteral("--scale")
                                                : QStringLiteral("--to"))
         << (command == QLatin1String("upload") ? scale.TcpEndpoint() : stick);
    if (strict)
        args << QStringLiteral("--strict");
    const CliRun run = Cli(args);

    // Only --strict turns the warning into a stop; without it the warning is printed and the work
    // goes on.
    const bool stopped = strict && warned;
    QVERIFY2(run.exitCode == (stopped ? 1 : 0), qPrintable(run.err));
    // The warning names how many goods are affected; every demo good counts here.
    const int goods = Scalar(QStringLiteral("select count(*) from Goods")).toInt();
    const QString warning =
        QStringLiteral("lumora-cli %1: %2 goods hold characters the scales' language (%3, LCID %4)")
            .arg(command)
            .arg(goods)
            .arg(lcid == QLatin1String("409") ? QStringLiteral("English")
                                              : QStringLiteral("Latviešu"),
                 lcid);
    QVERIFY2(run.err.contains(warning) == warned, qPrintable(run.err));
    QCOMPARE(run.err.contains(QStringLiteral("nothing was written or sent")), stopped);
    // Stopped: nothing reached the scale, the stick or the data folder.
    const bool sent = !scale.Commands().isEmpty() || !scale.StoredFile(1).isEmpty();
    QCOMPARE(sent, command == QLatin1String("upload") && !stopped);
    // The stick stays empty for upload, which never writes to it, and whenever the run stopped.
    QCOMPARE(QDir(stick).isEmpty(), command == QLatin1String("upload") || stopped);
    // The data folder only gets its export file from an export-usb run that went through.
    QCOMPARE(QFileInfo::exists(folder + QStringLiteral("/01PC0000000000.dat")),
             command == QLatin1String("export-usb") && !stopped);
    QVERIFY(scale.Stop());
}

void TestScalesCli::wrongArgumentsExitTwo_data()
{
    // Argument errors end with 2, unlike project or scale failures, which end with 1; p.mdb is
    // never created.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("upload without project") << QStringList{"upload"};
    QTest::newRow("upload unknown option") << QStringList{"upload", "p.mdb", "--fast"};
    QTest::newRow("bad edition") << QStringList{"upload", "p.mdb", "--edition", "5"};
    QTest::newRow("bad port map") << QStringList{"check", "COM1", "--port-map", "/dev/pts/1"};
    QTest::newRow("check two connections") << QStringList{"check", "COM1", "COM2"};
    QTest::newRow("jobs zero") << QStringList{"upload", "p.mdb", "--jobs", "0"};
    QTest::newRow("jobs not a number") << QStringList{"upload", "p.mdb", "--jobs", "all"};
    QTest::newRow("jobs without value") << QStringList{"upload", "p.mdb", "--jobs"};
    QTest::newRow("export without project") << QStringList{"export-usb", "--to", "/tmp"};
}

void TestScalesCli::wrongArgumentsExitTwo()
{
    QFETCH(QStringList, args);
    QCOMPARE(Cli(args).exitCode, 2);
}

// The arguments of a command that opens project and writes into out (or
// sends to scale); nothing else of it is needed, since the project is refused first.
static QStringList ProjectCommandArgs(const QString &command, const QString &project,
                                      const QString &out, const QString &scale)
{
    // A command not listed below gets only the project path.
    QStringList args{command, project};
    if (command == QLatin1String("images"))
        args << out;
    else if (command == QLatin1String("upload"))
        args << "--scale" << scale;
    else if (command == QLatin1String("export-usb"))
        args << "--to" << out;
    else if (command == QLatin1String("export"))
        args << "--xlsx" << out + QStringLiteral("/goods.xlsx");
    else if (command == QLatin1String("preview"))
        args << out + QStringLiteral("/label.png") << "--format"
             << "1"
             << "--sample";
    else if (command == QLatin1String("import"))
        args << out + QStringLiteral("/never-read.xlsx");
    return args;
}

// The six commands that open a project; crossed with the damages below they make 42 data rows, and
// with the gaps 24.
static const QStringList kProjectCommands{"images", "upload",  "export-usb",
                                          "export", "preview", "import"};

void TestScalesCli::damagedProjectIsRefused_data()
{
    QTest::addColumn<ProjectDamage>("damage");
    QTest::addColumn<QString>("command");
    const QList<QPair<const char *, ProjectDamage>> damages{
        {"cut short by 100 bytes", ProjectDamage::CutShort100},
        {"cut short by 1000 bytes", ProjectDamage::CutShort1000},
        {"cut short by 3000 bytes", ProjectDamage::CutShort3000},
        {"Goods page overwritten", ProjectDamage::GoodsPageOverwritten},
        {"index pointing nowhere", ProjectDamage::IndexPointsNowhere},
        {"Settings index stale", ProjectDamage::SettingsIndexStale},
        {"MainTemplates index stale", ProjectDamage::MainTemplatesIndexStale},
    };
    for (const QString &command : kProjectCommands)
        for (const auto &[name, damage] : damages)
            QTest::addRow("%s, %s", qPrintable(command), name) << damage << command;
}

void TestScalesCli::damagedProjectIsRefused()
{
    QFETCH(ProjectDamage, damage);
    QFETCH(QString, command);
    const QString damaged = m_home->filePath(QStringLiteral("damaged.mdb"));
    // The damaged copy is written beside m_project; the original is not changed.
    QVERIFY(DamagedProject::Make(m_project, damaged, damage));
    // Bytes taken before the run show at the end that the command neither wrote to nor repaired
    // the damaged file.
    const QByteArray before = FileBytes(damaged);
    const QString out = m_home->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));

    const CliRun run = Cli(ProjectCommandArgs(command, damaged, out, scale.TcpEndpoint()));
    QCOMPARE(run.exitCode, 1);
    // The engine's own words, and nothing built, written or sent.
    QVERIFY2(run.err.contains(QStringLiteral("malformed")), qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("успешно")));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
    const QDir data(m_home->filePath(QStringLiteral("data/Tarvik/LumoraDesignIntegration")));
    // No .dat file may appear in the data folder.
    QCOMPARE(data.entryList({QStringLiteral("*.dat")}, QDir::Files), QStringList());
    QVERIFY(scale.ReceivedFrames().isEmpty());
    QVERIFY(scale.Stop());
    QCOMPARE(FileBytes(damaged), before);
}

void TestScalesCli::incompleteProjectIsRefused_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("words");
    // Each gap: row name, SQL that removes a table or column, and the words standard error must
    // then contain.
    const QList<std::array<const char *, 3>> gaps{
        {"no Barcodes", "drop table Barcodes", "Barcodes"},
        {"no SampleGoods", "drop table SampleGoods", "SampleGoods"},
        {"no Fields", "drop table Fields", "Fields"},
        {"Goods without ShelfLife", "alter table Goods drop column ShelfLife", "Goods.ShelfLife"},
    };
    for (const QString &command : kProjectCommands)
        for (const auto &[name, sql, words] : gaps)
            QTest::addRow("%s, %s", qPrintable(command), name) << sql << command << words;
}

void TestScalesCli::incompleteProjectIsRefused()
{
    // The window refuses these files; the command line must not build scale
    // data from them either.
    QFETCH(QString, sql);
    QFETCH(QString, command);
    QFETCH(QString, words);
    // The gap is applied to m_project itself, before its bytes are taken.
    QVERIFY(Exec(sql));
    const QByteArray before = FileBytes(m_project);
    const QString out = m_home->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));

    const CliRun run = Cli(ProjectCommandArgs(command, m_project, out, scale.TcpEndpoint()));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(words), qPrintable(run.err));
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
    QVERIFY(scale.ReceivedFrames().isEmpty());
    QVERIFY(scale.Stop());
    QCOMPARE(FileBytes(m_project), before);
}

void TestScalesCli::floodingScaleEndsTheUpload_data()
{
    QTest::addColumn<bool>("serial");
    QTest::newRow("TCP") << false;
    QTest::newRow("pseudo-terminal") << true;
}

void TestScalesCli::floodingScaleEndsTheUpload()
{
    // The scale accepts the exchange mode, then sends without end.
    QFETCH(bool, serial);
    SimProcess scale;
    // The simulator starts flooding after the first exchange.
    QVERIFY2(scale.Start({serial ? "--serial" : "--tcp", serial ? "pty" : "127.0.0.1:0",
                          "--flood-after", "1"}),
             qPrintable(scale.Error()));
    const QStringList target =
        serial ? QStringList{"--scale", "COM9", "--port-map", "COM9=" + scale.SerialDevice()}
               : QStringList{"--scale", scale.TcpEndpoint()};
    const CliRun run = Cli(QStringList{"upload", m_project} + target);
    // The upload must end with an error instead of running until Cli's 60 s limit, which would
    // report -1.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Ошибка передачи данных в весы.")),
             qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("успешно")));
    QVERIFY(scale.Stop());
}

void TestScalesCli::unwrittenLastDateFailsTheUpload_data()
{
    // Immutable runs need chattr +i to work; otherwise the test is skipped.
    QTest::addColumn<bool>("immutable"); // else locked by another connection
    QTest::addColumn<QString>("engineText");
    QTest::newRow("immutable file") << true << "readonly database";
    QTest::newRow("locked by another program") << false << "database is locked";
}

void TestScalesCli::unwrittenLastDateFailsTheUpload()
{
    QFETCH(bool, immutable);
    QFETCH(QString, engineText);
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    QVERIFY(Exec("insert into Scales (ID, Name, Connection, Used) values (1, 'Касса', ?, 1)",
                 {scale.TcpEndpoint()}));

    // The flag outlives the test unless taken off again, whatever happens.
    struct Immutable
    {
        QString path;
        bool set = false;
        // Runs at scope exit, even when a QVERIFY returns early, so the file never stays immutable
        // and the temporary folder can be removed.
        ~Immutable()
        {
            if (set)
                QProcess::execute(QStringLiteral("chattr"), {"-i", path});
        }
    } flag{m_project};
    QSqlDatabase other;
    const QString lockName = QStringLiteral("lock");
    if (immutable) {
        // set is only true when chattr succeeded, so the destructor undoes only a flag that was
        // really placed.
        flag.set = QProcess::execute(QStringLiteral("chattr"), {"+i", m_project}) == 0;
        if (!flag.set)
            QSKIP("chattr +i is refused here (needs root and a file system with the flag)");
    } else {
        other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), lockName);
        other.setDatabaseName(m_project);
        QVERIFY(other.open());
        // BEGIN IMMEDIATE takes the write lock: the CLI can still read the project, but its
        // LastDate write gets "database is locked".
        QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("BEGIN IMMEDIATE"))); // readers go on, writers wait
    }
    const CliRun run = Cli({"upload", m_project});
    if (!immutable) {
        // The lock is released and the connection removed right after the run, before any check
        // can leave the test early with it still held.
        QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(lockName);
    }
    QCOMPARE(run.exitCode, 1);
    // The scale was served; only writing the upload date failed, and that alone makes the exit
    // code 1.
    QVERIFY(!scale.StoredFile(1).isEmpty()); // the scale itself was served
    QVERIFY2(run.err.contains(
                 QStringLiteral(
                     "Весы \"Касса (%1)\" получили данные, но дата выгрузки не записана в проект: ")
                     .arg(scale.TcpEndpoint())),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(engineText), qPrintable(run.err));
    QVERIFY(run.err.contains(QStringLiteral("Ошибка передачи данных в весы.")));
    QVERIFY(!run.out.contains(QStringLiteral("успешно")));
    QVERIFY(scale.Stop());
}

void TestScalesCli::unreadableScalesTableFailsTheUpload()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0"}), qPrintable(scale.Error()));
    // Scales is recreated without a Used column, the same damage ScalesTable's own test uses.
    QVERIFY(Exec("drop table Scales"));
    QVERIFY(
        Exec("create table Scales (ID INTEGER, Name VARCHAR(250), Number INTEGER, Connection TEXT, "
             "State TEXT, LastDate TEXT)"));
    QVERIFY(Exec("insert into Scales (ID, Name, Connection) values (1, 'Касса', ?)",
                 {scale.TcpEndpoint()}));
    const CliRun run = Cli({"upload", m_project});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Used")), qPrintable(run.err));
    QVERIFY(!run.out.contains(QStringLiteral("успешно")));
    // The run fails on reading the table, before any frame reaches the scale.
    QVERIFY(scale.ReceivedFrames().isEmpty());
    QVERIFY(scale.Stop());
}

QTEST_GUILESS_MAIN(TestScalesCli)
#include "TestScalesCli.moc"
