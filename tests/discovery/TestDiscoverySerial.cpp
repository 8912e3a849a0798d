// The serial half of the search against the simulator on a pseudo-terminal.
// No network is touched: the interface list is replaced by an empty one.
#include "link/SimProcess.h"
#include "scales/ScaleSearch.h"
#include "scales/SearchStop.h"
#include "scales/SerialProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <unistd.h>

class TestDiscoverySerial : public QObject
{
    Q_OBJECT

private slots:
    void probeJudgesTheAnswer_data();
    void probeJudgesTheAnswer();
    void searchProbesMappedPortsAndSkipsMissingOnes();
};

// Each row gives the simulator's fault options and whether the probe should report a scale.
void TestDiscoverySerial::probeJudgesTheAnswer_data()
{
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<bool>("found");
    QTest::newRow("answers") << QStringList() << true;
    QTest::newRow("33 bytes") << QStringList{"--truncate-reply", "33"} << false;
    QTest::newRow("byte 8 not 0x1C") << QStringList{"--probe-byte8", "0x1D"} << false;
    QTest::newRow("silent") << QStringList{"--silent"} << false;
}

void TestDiscoverySerial::probeJudgesTheAnswer()
{
    QFETCH(QStringList, faults);
    QFETCH(bool, found);
    SimProcess sim;
    QVERIFY2(sim.Start(QStringList{"--serial", "pty", "--number", "70001"} + faults),
             qPrintable(sim.Error()));
    FoundScale scale;
    QElapsedTimer timer;
    timer.start();
    // The map names the pseudo-terminal as COM5, so a found scale reports "COM5" as its
    // connection.
    QCOMPARE(ProbeSerialPort(5, {{"COM5", sim.SerialDevice()}}, &scale), found);
    // One read of at most about half a second, whatever came.
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    if (found) {
        QCOMPARE(scale.connection, QStringLiteral("COM5"));
        QCOMPARE(scale.number, QStringLiteral("70001"));
    }
    // The probe went out exactly as specified.
    const QList<QByteArray> frames = sim.ReceivedFrames();
    // Exactly one frame arrives even when the reply is faulty, so a bad reply is not probed again.
    QCOMPARE(frames.size(), 1);
    QCOMPARE(frames.first(), QByteArray::fromHex("F855CE0100000000"));
    QVERIFY(sim.Stop());
}

void TestDiscoverySerial::searchProbesMappedPortsAndSkipsMissingOnes()
{
    // The first simulator answers properly. The second truncates its reply, so it is opened and
    // probed but not accepted.
    SimProcess first;
    SimProcess second;
    QVERIFY2(first.Start({"--serial", "pty", "--number", "31"}), qPrintable(first.Error()));
    QVERIFY2(second.Start({"--serial", "pty", "--number", "32", "--truncate-reply", "33"}),
             qPrintable(second.Error()));
    // The process id makes the path unique, and nothing creates it, so opening it fails.
    const QString missing =
        QDir::temp().filePath(QStringLiteral("lumora-no-such-port-%1").arg(getpid()));
    DiscoverySeams seams = DiscoverySeams::System(
        {{"COM2", missing}, {"COM3", first.SerialDevice()}, {"COM9", second.SerialDevice()}});
    seams.interfaceList = [] { return InterfaceList(); };
    QStringList statuses;
    SearchStop stop;

    QElapsedTimer missingTimer;
    missingTimer.start();
    // Only port 2 is searched here, which fails to open.
    SearchOutcome outcome = RunScaleSearch(
        seams, QString(), {2}, [&](const QString &s) { statuses << s; }, stop);
    // A port that does not open costs only the failed open, not a read.
    QVERIFY2(missingTimer.elapsed() < 250, qPrintable(QString::number(missingTimer.elapsed())));
    QVERIFY(outcome.found.isEmpty());

    // The statuses list is shared by both runs, which is why COM2 appears twice in the expected
    // list.
    outcome = RunScaleSearch(
        seams, QString(), {2, 3, 9}, [&](const QString &s) { statuses << s; }, stop);
    // Only COM3 is found, because COM9's reply is truncated.
    QCOMPARE(outcome.found.size(), 1);
    QCOMPARE(outcome.found.first().connection, QStringLiteral("COM3"));
    QCOMPARE(outcome.found.first().number, QStringLiteral("31"));
    QCOMPARE(statuses, (QStringList{"   Сканирование порта COM2", "   Сканирование порта COM2",
                                    "   Сканирование порта COM3", "   Сканирование порта COM9"}));
    QVERIFY(first.Stop());
    QVERIFY(second.Stop());
}

QTEST_GUILESS_MAIN(TestDiscoverySerial)
#include "TestDiscoverySerial.moc"
