// "lumora-cli discover" inside network namespaces made by the test, with
// simulators on the far side: the broadcast never leaves them.
#include "TestNetwork.h"
#include "link/SimProcess.h"
#include "project/ProjectImages.h"
#include "scales/ScalesTable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

// Result of one discover run. A timeout leaves every field at its default, so exitCode stays -1,
// lines and progress stay empty and elapsedMs stays zero.
struct DiscoverRun
{
    // Holds -1 both when the run is killed after the 30 s cap and when the process does not exit
    // normally, so either case fails an exit-code comparison.
    int exitCode = -1;
    QStringList lines; // standard output
    QString progress;  // standard error
    // Measured from just before the process starts to its finish, so it includes the launcher's
    // own start-up.
    qint64 elapsedMs = 0;
};

// One simulator placed in its own namespace behind the near bridge.
struct FarScale
{
    QString address;      // CIDR on the far end
    QStringList switches; // scalesim's
};

// Takes its argument by value, so callers can compare the set of answers while run.lines keeps
// arrival order for separate checks.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Each test builds fresh namespaces in init and loses them in cleanup. Every test is skipped, not
// failed, when namespaces cannot be made here.
class TestDiscoveryNamespaces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keepsOnlyWellFormedTimelyAnswers();
    void reachesScalesWhateverTheMaskLength_data();
    void reachesScalesWhateverTheMaskLength();
    void sameScaleThroughTwoInterfacesMergesToOneRow();
    void noNetworkMeansNoBroadcastButSerialScan();
    void takenPortIsReportedAndSerialStillScanned();
    void jsonListsTheFoundScales();

private:
    // A near namespace with a bridge 10.77.1.1/24 and one far namespace per
    // scale behind it, each running a simulator listening on 0.0.0.0.
    QString BridgedScales(const std::vector<FarScale> &scales);
    // Runs the CLI's discover command inside namespace ns and collects its output. It needs init
    // to have made m_home first.
    DiscoverRun Discover(const QString &ns, const QStringList &args);
    // A [SerialPorts] map in the edition's "Vagora.ini" that points every COM
    // number at nothing except the given ones.
    void WriteSerialMap(const QMap<int, QString> &ports);

    // Empty when namespaces can be made. It is filled once in initTestCase and checked before
    // every test.
    QString m_unavailable;
    std::unique_ptr<TestNetwork> m_network;
    // Simulators that cleanup must stop. BridgedScales adds a simulator even when its start fails.
    std::vector<std::unique_ptr<SimProcess>> m_sims;
    // Temporary data home handed to the CLI. Each test gets a new one, so serial maps never leak
    // between tests.
    std::unique_ptr<QTemporaryDir> m_home;
};

void TestDiscoveryNamespaces::initTestCase()
{
    // Asked once for the whole test case rather than before every test.
    m_unavailable = TestNetwork::Unavailable();
}

void TestDiscoveryNamespaces::init()
{
    if (!m_unavailable.isEmpty())
        QSKIP(qPrintable(QStringLiteral("namespace tests skipped: ") + m_unavailable));
    m_network = std::make_unique<TestNetwork>();
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    // Writes a map with no real ports before any test runs discover. Every COM number then points
    // at a missing file in the temporary home.
    WriteSerialMap({});
}

void TestDiscoveryNamespaces::cleanup()
{
    // Stops each simulator before resetting m_network removes the namespaces they run in. The
    // temporary home goes last.
    for (auto &sim : m_sims)
        QVERIFY(sim->Stop());
    m_sims.clear();
    m_network.reset();
    m_home.reset();
}

// Returns the near namespace's name, or an empty string at the first failed step. The caller then
// reports m_network->Error().
QString TestDiscoveryNamespaces::BridgedScales(const std::vector<FarScale> &scales)
{
    const QString near = m_network->AddNamespace();
    if (near.isEmpty() || !m_network->Ip({"-n", near, "link", "add", "br0", "type", "bridge"})
        || !m_network->Ip({"-n", near, "addr", "add", "10.77.1.1/24", "dev", "br0"})
        || !m_network->Ip({"-n", near, "link", "set", "br0", "up"}))
        return QString();
    // For scale i, a veth pair is made: a near end p<i> with no address and a far end v0 with the
    // scale's address. Adding p<i> to br0 puts every far end on the same /24 as 10.77.1.1.
    for (size_t i = 0; i < scales.size(); ++i) {
        const QString far = m_network->AddNamespace();
        const QString port = QStringLiteral("p%1").arg(i);
        if (far.isEmpty() || !m_network->Link(near, port, QString(), far, "v0", scales[i].address)
            || !m_network->Ip({"-n", near, "link", "set", port, "master", "br0"}))
            return QString();
        auto sim = std::make_unique<SimProcess>();
        sim->SetLauncher(TestNetwork::Exec(far));
        // The simulator listens on all addresses of its far namespace. The row's switches follow
        // the fixed ones.
        const bool started = sim->Start(QStringList{"--udp", "0.0.0.0"} + scales[i].switches);
        // The simulator is kept before its start result is checked, so cleanup still stops one
        // that came up only in part.
        m_sims.push_back(std::move(sim));
        if (!started)
            return QString();
    }
    return near;
}

DiscoverRun TestDiscoveryNamespaces::Discover(const QString &ns, const QStringList &args)
{
    DiscoverRun run;
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the data home at the temporary folder, where WriteSerialMap puts the ini for this
    // run.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home->path());
    // A fixed UTF-8 locale, matched by the fromUtf8 decoding of both output streams below.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    cli.setProcessEnvironment(env);
    const QString program =
        qEnvironmentVariable("LUMORA_BUILD_DIR") + QStringLiteral("/lumora-cli");
    QElapsedTimer timer;
    timer.start();
    // The first item is the program to start and the rest are its arguments. The CLI path,
    // "discover" and the test's arguments are appended after them.
    const QStringList launcher = TestNetwork::Exec(ns);
    cli.start(launcher.first(), launcher.mid(1) + QStringList{program, "discover"} + args);
    // A hung run is killed after 30 s and returns the default result, so the test fails instead of
    // blocking.
    if (!cli.waitForFinished(30000)) {
        cli.kill();
        cli.waitForFinished(2000);
        return run;
    }
    run.elapsedMs = timer.elapsed();
    // A crash is reported as -1, the same as a timeout.
    run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    // SkipEmptyParts drops the empty piece after the final newline, so each element is one printed
    // line.
    run.lines =
        QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.progress = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

void TestDiscoveryNamespaces::WriteSerialMap(const QMap<int, QString> &ports)
{
    // The folder is created under the temporary home with mkpath, so repeated calls in one test
    // only rewrite the file.
    const QString folder = m_home->filePath(QStringLiteral("Tarvik/LumoraDesignIntegration"));
    QVERIFY(QDir().mkpath(folder));
    QFile ini(folder + QStringLiteral("/Vagora.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    QByteArray text = "[SerialPorts]\n";
    // No real serial port of this machine is ever opened by these tests.
    for (int n = 1; n <= 32; ++n)
        text += QStringLiteral("COM%1=%2\n")
                    .arg(n)
                    .arg(ports.value(n, m_home->filePath(QStringLiteral("no-port-%1").arg(n))))
                    .toUtf8();
    // A short write fails the test, so discover never reads a partial map.
    QVERIFY(ini.write(text) == text.size());
}

// Six scales share one bridge. Scale 2 is plain, 3 answers from port 5002, 4 answers 1 s late, 5
// sends 33 bytes, 6 has its probe byte 8 changed and 7 answers 2.5 s late. Only 2, 3 and 4 must
// appear.
void TestDiscoveryNamespaces::keepsOnlyWellFormedTimelyAnswers()
{
    const QString near = BridgedScales({
        {"10.77.1.2/24", {"--number", "2"}},
        {"10.77.1.3/24", {"--number", "3", "--udp-answer-port", "5002"}},
        {"10.77.1.4/24", {"--number", "4", "--delay", "1000"}},
        {"10.77.1.5/24", {"--number", "5", "--truncate-reply", "33"}},
        {"10.77.1.6/24", {"--number", "6", "--probe-byte8", "0x1D"}},
        {"10.77.1.7/24", {"--number", "7", "--delay", "2500"}},
    });
    QVERIFY2(!near.isEmpty(), qPrintable(m_network->Error()));
    const DiscoverRun run = Discover(near, {"--no-serial"});
    QCOMPARE(run.exitCode, 0);
    // Answers come in arrival order; the late, short and malformed ones are not there.
    QCOMPARE(Sorted(run.lines),
             (QStringList{"10.77.1.2:5001\t2", "10.77.1.3:5002\t3", "10.77.1.4:5001\t4"}));
    // Scale 4 waits 1 s before answering, so with arrival order kept it is printed last.
    QCOMPARE(run.lines.last(), QStringLiteral("10.77.1.4:5001\t4"));
    // The near namespace has only br0 besides loopback, so exactly one subnet is scanned.
    QCOMPARE(run.progress, QStringLiteral("Сканирование подсети 10.77.1.255\n"));
    // One network: a 2 s listen, no more waiting for the late scale.
    QVERIFY2(run.elapsedMs >= 2000 && run.elapsedMs < 6000,
             qPrintable(QString::number(run.elapsedMs)));
}

// Each row gives the near address, the scale's address and the broadcast the CLI must print for
// that prefix.
void TestDiscoveryNamespaces::reachesScalesWhateverTheMaskLength_data()
{
    QTest::addColumn<QString>("near");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("broadcast");
    // The scale of the /23 sits in the upper half, beyond the PC's third octet;
    // on the /25 an octet-wise rule would give the PC's own address.
    QTest::newRow("/23") << "10.77.2.1/23"
                         << "10.77.3.20/23"
                         << "10.77.3.255";
    QTest::newRow("/25") << "10.77.5.1/25"
                         << "10.77.5.100/25"
                         << "10.77.5.127";
    QTest::newRow("/24") << "10.77.1.1/24"
                         << "10.77.1.20/24"
                         << "10.77.1.255";
}

// Two namespaces joined by one veth pair with no bridge. The near end gets the row's near address
// and the far end gets the scale's.
void TestDiscoveryNamespaces::reachesScalesWhateverTheMaskLength()
{
    QFETCH(QString, near);
    QFETCH(QString, scale);
    QFETCH(QString, broadcast);
    const QString ns = m_network->AddNamespace();
    const QString far = m_network->AddNamespace();
    QVERIFY2(!ns.isEmpty() && !far.isEmpty() && m_network->Link(ns, "n0", near, far, "f0", scale),
             qPrintable(m_network->Error()));
    auto sim = std::make_unique<SimProcess>();
    sim->SetLauncher(TestNetwork::Exec(far));
    QVERIFY2(sim->Start({"--udp", "0.0.0.0", "--number", "23"}), qPrintable(sim->Error()));
    m_sims.push_back(std::move(sim));

    const DiscoverRun run = Discover(ns, {"--no-serial"});
    QCOMPARE(run.exitCode, 0);
    const QString scaleIp = scale.section(QLatin1Char('/'), 0, 0);
    QCOMPARE(run.lines, QStringList{scaleIp + QStringLiteral(":5001\t23")});
    QCOMPARE(run.progress, QStringLiteral("Сканирование подсети %1\n").arg(broadcast));
}

// Under --json standard output is one document with every answer; the
// tab-separated lines and the progress go to standard error.
void TestDiscoveryNamespaces::jsonListsTheFoundScales()
{
    // Two plain scales on the standard bridge.
    const QString near = BridgedScales({
        {"10.77.1.2/24", {"--number", "2"}},
        {"10.77.1.3/24", {"--number", "3"}},
    });
    QVERIFY2(!near.isEmpty(), qPrintable(m_network->Error()));
    const DiscoverRun run = Discover(near, {"--no-serial", "--json"});
    QCOMPARE(run.exitCode, 0);
    // The whole JSON document must come out as one line of standard output.
    QCOMPARE(run.lines.size(), 1);
    QJsonParseError error;
    const QJsonObject document =
        QJsonDocument::fromJson(run.lines.first().toUtf8(), &error).object();
    // On a parse error the raw line is shown.
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(run.lines.first()));
    QCOMPARE(document.value("command").toString(), QStringLiteral("discover"));
    QCOMPARE(document.value("ok").toBool(false), true);
    QStringList found;
    // Each entry becomes "connection number". A missing number shows as -1 and a missing
    // connection as an empty string, so either breaks the comparison.
    for (const QJsonValue scale : document.value("scales").toArray())
        found << QStringLiteral("%1 %2")
                     .arg(scale.toObject().value("connection").toString())
                     .arg(scale.toObject().value("number").toInteger(-1));
    QCOMPARE(Sorted(found), (QStringList{"10.77.1.2:5001 2", "10.77.1.3:5001 3"}));
    // The tab-separated form of each answer still appears in the standard error text.
    QVERIFY2(run.progress.contains(QStringLiteral("10.77.1.2:5001\t2\n")),
             qPrintable(run.progress));
}

void TestDiscoveryNamespaces::sameScaleThroughTwoInterfacesMergesToOneRow()
{
    // Two near interfaces on one network, bridged on the far side to one scale.
    const QString near = m_network->AddNamespace();
    const QString far = m_network->AddNamespace();
    QVERIFY2(!near.isEmpty() && !far.isEmpty(), qPrintable(m_network->Error()));
    // The far bridge holds the scale's 10.77.1.2. Near ends n0 (.1) and n1 (.3) sit on the same
    // /24, and their far ends both join br0, so each near interface reaches the one scale.
    QVERIFY2(m_network->Ip({"-n", far, "link", "add", "br0", "type", "bridge"})
                 && m_network->Ip({"-n", far, "addr", "add", "10.77.1.2/24", "dev", "br0"})
                 && m_network->Ip({"-n", far, "link", "set", "br0", "up"})
                 && m_network->Link(near, "n0", "10.77.1.1/24", far, "f0", QString())
                 && m_network->Link(near, "n1", "10.77.1.3/24", far, "f1", QString())
                 && m_network->Ip({"-n", far, "link", "set", "f0", "master", "br0"})
                 && m_network->Ip({"-n", far, "link", "set", "f1", "master", "br0"}),
             qPrintable(m_network->Error()));
    auto sim = std::make_unique<SimProcess>();
    sim->SetLauncher(TestNetwork::Exec(far));
    QVERIFY2(sim->Start({"--udp", "0.0.0.0", "--number", "9"}), qPrintable(sim->Error()));
    m_sims.push_back(std::move(sim));

    const DiscoverRun run = Discover(near, {"--no-serial"});
    QCOMPARE(run.exitCode, 0);
    // One progress line per near interface, both with the same broadcast address.
    QCOMPARE(
        run.progress,
        QStringLiteral("Сканирование подсети 10.77.1.255\nСканирование подсети 10.77.1.255\n"));
    // The scale answers each broadcast, so the CLI prints the same line twice and does no merging.
    QCOMPARE(run.lines, (QStringList{"10.77.1.2:5001\t9", "10.77.1.2:5001\t9"}));
    // Two listens of 2 s each, one per interface, so the run lasts at least 4 s.
    QVERIFY2(run.elapsedMs >= 4000, qPrintable(QString::number(run.elapsedMs)));

    // What was printed, merged into a project's list, is one row.
    QTemporaryDir projectDir;
    const QString path = projectDir.filePath(QStringLiteral("Data.mdb"));
    // Creates a project database file at path from a stored image.
    QVERIFY(WriteStoredImage(QStringLiteral("DevaDaruDudozev"), path));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("merge"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        ScalesTable table(db);
        // The lambda runs at once and collects every row id. Deleting them all first leaves only
        // the merged rows to count.
        QVERIFY(table.Delete([&] {
            QVector<qint64> ids;
            for (const ScaleRow &row : table.Rows())
                ids << row.rowId;
            return ids;
        }()));
        QVector<FoundScale> found;
        // Each printed line is split at the tab into connection and number.
        for (const QString &line : run.lines)
            found.append(
                {line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1)});
        QVERIFY(table.MergeFound(found));
        const QVector<ScaleRow> rows = table.Rows();
        // The two identical lines end as one row.
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().connection, QStringLiteral("10.77.1.2:5001"));
        QCOMPARE(rows.first().number, qint64(9));
        // The row's name is filled in from the number during the merge.
        QCOMPARE(rows.first().name, QStringLiteral("Весы-9"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("merge"));
}

void TestDiscoveryNamespaces::noNetworkMeansNoBroadcastButSerialScan()
{
    // Only loopback is up; a down interface is listed but the local address
    // is 127.0.0.1, so nothing is broadcast at all.
    const QString ns = m_network->AddNamespace();
    const QString other = m_network->AddNamespace();
    QVERIFY2(!ns.isEmpty() && !other.isEmpty()
                 && m_network->Link(ns, "d0", "10.77.9.1/24", other, "d1", "10.77.9.2/24", true),
             qPrintable(m_network->Error()));
    auto sim = std::make_unique<SimProcess>();
    // A serial-only simulator on a pty, started without a launcher, so it runs outside the test
    // namespaces.
    QVERIFY2(sim->Start({"--serial", "pty", "--number", "30"}), qPrintable(sim->Error()));
    // Only COM30 points at the simulator; every other number stays a missing file.
    WriteSerialMap({{30, sim->SerialDevice()}});
    m_sims.push_back(std::move(sim));

    const DiscoverRun run = Discover(ns, {});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.progress.contains(QStringLiteral("подсети")), qPrintable(run.progress));
    QCOMPARE(run.progress, QStringLiteral("Сканирование порта COM30\n"));
    QCOMPARE(run.lines, QStringList{"COM30\t30"});
    // No broadcast means no 2 s listen, so the serial scan alone finishes quickly.
    QVERIFY2(run.elapsedMs < 2000, qPrintable(QString::number(run.elapsedMs)));

    // With serial scanning off as well, nothing is scanned. Standard output holds only the
    // not-found line, and there is no progress at all.
    const DiscoverRun none = Discover(ns, {"--no-serial"});
    QCOMPARE(none.exitCode, 0);
    QCOMPARE(none.lines, QStringList{"Весы не найдены"});
    QVERIFY(none.progress.isEmpty());
}

void TestDiscoveryNamespaces::takenPortIsReportedAndSerialStillScanned()
{
    const QString near = BridgedScales({{"10.77.1.2/24", {"--number", "2"}}});
    QVERIFY2(!near.isEmpty(), qPrintable(m_network->Error()));
    // A simulator on this side holds UDP port 5001.
    auto local = std::make_unique<SimProcess>();
    local->SetLauncher(TestNetwork::Exec(near));
    QVERIFY2(local->Start({"--udp", "10.77.1.1", "--serial", "pty", "--number", "12"}),
             qPrintable(local->Error()));
    WriteSerialMap({{12, local->SerialDevice()}});
    m_sims.push_back(std::move(local));

    const DiscoverRun run = Discover(near, {});
    // Exit code 1 even though a scale was found on the serial port, because the network search
    // failed.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.progress,
             QStringLiteral("Сканирование подсети 10.77.1.255\n"
                            "Поиск весов в сети невозможен: порт UDP 5001 занят другой программой\n"
                            "Сканирование порта COM12\n"));
    QCOMPARE(run.lines, QStringList{"COM12\t12"});
}

QTEST_GUILESS_MAIN(TestDiscoveryNamespaces)
#include "TestDiscoveryNamespaces.moc"
