// Several scales at once over fake links: which scales overlap, where a
// failure stops the run, and that every report arrives on the calling thread.
#include "upload/ParallelUpload.h"
#include "upload/UploadLink.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// What every fake link of one run shares: who is connected on which line,
// and a gate that holds the first `gateSize` connects until all have arrived.
struct Lines
{
    std::mutex mutex;
    std::condition_variable arrived;
    QMap<QString, int> active; // line -> scales connected now
    QStringList overlaps;      // lines that had two scales at once
    QStringList failing;       // connections whose connect fails
    QStringList fileFailing;   // connections whose file 6 is refused
    QStringList connected;     // in connect order
    int gateSize = 0;
    int atGate = 0;
    bool gateTimedOut = false;
    QString heldUntilFirstReport; // this connect waits until a scale was reported
    QString failuresWaitFor;      // failing connects wait until this one is connected
    bool reported = false;

    static QString LineOf(const QString &connection) { return connection.section('#', 0, 0); }

    void Enter(const QString &connection)
    {
        std::unique_lock<std::mutex> lock(mutex);
        connected << connection;
        arrived.notify_all();
        if (++active[LineOf(connection)] > 1)
            overlaps << LineOf(connection);
        if (connection == heldUntilFirstReport
            && !arrived.wait_for(lock, std::chrono::seconds(20), [&] { return reported; }))
            gateTimedOut = true;
        if (atGate < gateSize) {
            ++atGate;
            arrived.notify_all();
            // Bounded: a run that never brings the others along fails below.
            if (!arrived.wait_for(lock, std::chrono::seconds(20),
                                  [&] { return atGate >= gateSize; }))
                gateTimedOut = true;
        }
    }

    void MarkReported()
    {
        std::lock_guard<std::mutex> lock(mutex);
        reported = true;
        arrived.notify_all();
    }

    void Leave(const QString &connection)
    {
        std::lock_guard<std::mutex> lock(mutex);
        --active[LineOf(connection)];
    }
};

class FakeLink : public UploadLink
{
public:
    explicit FakeLink(Lines &lines) : m_lines(lines) {}

    int Connect(const QString &connection) override
    {
        {
            std::unique_lock<std::mutex> lock(m_lines.mutex);
            if (m_lines.failing.contains(connection)) {
                if (!m_lines.failuresWaitFor.isEmpty()
                    && !m_lines.arrived.wait_for(lock, std::chrono::seconds(20), [&] {
                           return m_lines.connected.contains(m_lines.failuresWaitFor);
                       }))
                    m_lines.gateTimedOut = true;
                return -1;
            }
        }
        m_connection = connection;
        m_lines.Enter(connection);
        return 0;
    }
    int SendFile(int type, const QByteArray &) override
    {
        std::lock_guard<std::mutex> lock(m_lines.mutex);
        return type == 6 && m_lines.fileFailing.contains(m_connection) ? 0x43 : 0;
    }
    int SendParameters(const QByteArray &) override { return 0; }
    void Disconnect() override { m_lines.Leave(m_connection); }

private:
    Lines &m_lines;
    QString m_connection;
};

struct RunResult
{
    bool allServed = false;
    QStringList done; // "connection result" in report order
    QStringList messages;
    int steps = 0;
    bool reportsOnCaller = true;
};

RunResult RunUpload(Lines &lines, const QStringList &connections, int jobs, bool keepGoing)
{
    QVector<UploadTarget> targets;
    for (int i = 0; i < connections.size(); ++i)
        targets.append({i, QStringLiteral("Весы %1").arg(i), connections.at(i)});
    QMap<int, QByteArray> images;
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 32})
        images.insert(type, QByteArray(10, 'x'));
    UploadCommands commands;
    commands.hasOperatingMode = true;
    commands.operatingMode = QByteArray(1, char(0xA8));
    commands.options = QByteArray(1, char(0xAD));
    commands.keyLocks = QByteArray(1, char(0xAC));
    commands.quickKeys8 = QByteArray(1, char(0xAB));

    ParallelUpload::Settings settings;
    settings.jobs = jobs;
    settings.keepGoing = keepGoing;
    settings.lineOf = &Lines::LineOf;
    RunResult result;
    QThread *const caller = QThread::currentThread();
    ParallelUpload::Reports reports;
    reports.stepDone = [&](const UploadTarget &) {
        ++result.steps;
        result.reportsOnCaller = result.reportsOnCaller && QThread::currentThread() == caller;
    };
    reports.scaleDone = [&](const ParallelUpload::Outcome &outcome) {
        result.reportsOnCaller = result.reportsOnCaller && QThread::currentThread() == caller;
        lines.MarkReported();
        result.done << QStringLiteral("%1 %2").arg(outcome.target.connection).arg(outcome.result);
        if (!outcome.message.isEmpty())
            result.messages << outcome.message;
    };
    result.allServed = ParallelUpload::Run([&] { return std::make_unique<FakeLink>(lines); },
                                           images, commands, targets, settings, reports);
    return result;
}

} // namespace

class TestParallelUpload : public QObject
{
    Q_OBJECT

private slots:
    void scalesOfDifferentLinesOverlap();
    void scalesOfOneLineTakeTurns();
    void oneJobStopsAtTheFirstFailure();
    void keepGoingServesEveryHealthyScale();
    void failureWithoutKeepGoingStartsNoFurtherScale();
    void lineOfSerialConnections_data();
    void lineOfSerialConnections();
};

void TestParallelUpload::scalesOfDifferentLinesOverlap()
{
    // The gate lets no scale go on until three are connected at once.
    Lines lines;
    lines.gateSize = 3;
    const RunResult run = RunUpload(lines, {"a", "b", "c", "d"}, 3, false);
    QVERIFY(!lines.gateTimedOut);
    QVERIFY(run.allServed);
    QCOMPARE(run.done.size(), 4);
    QCOMPARE(run.steps, 4 * 13); // files 32 and 1 to 8, mode, options, locks, keys
    QVERIFY(run.reportsOnCaller);
    QVERIFY(lines.overlaps.isEmpty());
}

void TestParallelUpload::scalesOfOneLineTakeTurns()
{
    // Two workers, two scales on line "pty" and one elsewhere: the first
    // connect waits for a second one, which must come from the other line.
    Lines lines;
    lines.gateSize = 2;
    const RunResult run = RunUpload(lines, {"pty#1", "pty#2", "tcp"}, 2, false);
    QVERIFY(!lines.gateTimedOut);
    QVERIFY(run.allServed);
    QVERIFY2(lines.overlaps.isEmpty(), qPrintable(lines.overlaps.join(',')));
    // One line keeps its list order.
    QVERIFY(lines.connected.indexOf("pty#1") < lines.connected.indexOf("pty#2"));
}

void TestParallelUpload::oneJobStopsAtTheFirstFailure()
{
    Lines lines;
    lines.fileFailing << "b";
    const RunResult run = RunUpload(lines, {"a", "b", "c"}, 1, false);
    QVERIFY(!run.allServed);
    QCOMPARE(run.done, QStringList({"a 0", "b 67"}));
    QCOMPARE(run.messages, QStringList{"Ошибка выгрузки файла шаблонов печати"});
    QCOMPARE(lines.connected, QStringList({"a", "b"}));
}

void TestParallelUpload::keepGoingServesEveryHealthyScale()
{
    Lines lines;
    lines.failing << "b";
    lines.fileFailing << "c";
    const RunResult run = RunUpload(lines, {"a", "b", "c", "d", "e"}, 2, true);
    QVERIFY(!run.allServed);
    QStringList done = run.done;
    done.sort();
    QCOMPARE(done, QStringList({"a 0", "b -1", "c 67", "d 0", "e 0"}));
    QStringList messages = run.messages;
    messages.sort();
    QCOMPARE(messages, QStringList({"Ошибка выгрузки файла шаблонов печати",
                                    "Ошибка подключения к весам \"Весы 1 (b)\""}));
}

void TestParallelUpload::failureWithoutKeepGoingStartsNoFurtherScale()
{
    // Two workers start "a" and "b"; "a" is refused once "b" is connected, and
    // "b" is held until that failure was reported, then finishes; "c" and "d"
    // never start.
    Lines lines;
    lines.failing << "a";
    lines.failuresWaitFor = "b";
    lines.heldUntilFirstReport = "b";
    const RunResult run = RunUpload(lines, {"a", "b", "c", "d"}, 2, false);
    QVERIFY(!lines.gateTimedOut);
    QVERIFY(!run.allServed);
    QCOMPARE(run.done, QStringList({"a -1", "b 0"}));
    QCOMPARE(lines.connected, QStringList{"b"});
}

void TestParallelUpload::lineOfSerialConnections_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("sameLine");
    QTest::newRow("two names, one device") << "COM3"
                                           << "COM4" << true;
    QTest::newRow("same name") << "COM5"
                               << "COM5" << true;
    QTest::newRow("different devices") << "COM3"
                                       << "COM5" << false;
    QTest::newRow("tcp scales") << "127.0.0.1:5001"
                                << "127.0.0.1:5002" << false;
    QTest::newRow("device through a link") << "COM3"
                                           << "COM6" << true;
}

void TestParallelUpload::lineOfSerialConnections()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, sameLine);
    QTemporaryDir dir;
    const QString device = dir.filePath("tty0");
    QFile(device).open(QIODevice::WriteOnly);
    QVERIFY(QFile::link(device, dir.filePath("ttyLink")));
    const QMap<QString, QString> ports{{"COM3", device},
                                       {"COM4", device},
                                       {"COM5", dir.filePath("tty1")},
                                       {"COM6", dir.filePath("ttyLink")}};
    QCOMPARE(ParallelUpload::LineOf(first, ports) == ParallelUpload::LineOf(second, ports),
             sameLine);
}

QTEST_GUILESS_MAIN(TestParallelUpload)
#include "TestParallelUpload.moc"
