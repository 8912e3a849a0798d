// "Найти" on the scales page with the worker's system parts replaced: the
// networks are two fake broadcasts answered by simulators on 127.0.0.1, so no
// datagram leaves the process.
#include "WindowTestBase.h"
#include "link/SimProcess.h"
#include "scales/SearchStop.h"
#include "ui/ScalesPage.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <atomic>

namespace {

const QString kEdition = QStringLiteral("LumoraDesignIntegration");
const QString kSubnetStatus = QStringLiteral("   Сканирование подсети 10.1.2.255");

// A broadcast the test controls: it reports being entered and waits until
// the test opens the gate (or the search is ended).
struct HeldBroadcast
{
    QVector<FoundScale> answers;
    QString portError;
    // Atomic because the broadcast seam sets it on the worker's thread while the GUI-thread probes
    // read it.
    std::atomic<bool> entered{false};
    // Set only when the search's own stop woke the wait, so it is not set when the gate opens or
    // the loop runs out.
    std::atomic<bool> endedBySearchStop{false};
    // A latch: once requested it stays requested, also for a later search with the same object.
    SearchStop gate;

    DiscoverySeams Seams()
    {
        DiscoverySeams seams;
        // One fake interface whose address and mask fix the subnet named in kSubnetStatus.
        seams.interfaceList = [] { return InterfaceList{{"10.1.2.3"}, {"255.255.255.0"}}; };
        seams.broadcast = [this](const QString &, SearchStop &stop) {
            entered = true;
            // Polls the two latches in short steps; bounded by the test's time-out.
            for (int i = 0; i < 3000 && !gate.Requested(); ++i) {
                // A true result means the search's stop was requested. The empty outcome returned
                // then carries no answers.
                if (stop.WaitFor(10)) {
                    endedBySearchStop = true;
                    return BroadcastOutcome();
                }
            }
            // Reached when the gate opens or after 3000 turns of up to 10 ms each, about 30 s;
            // either way the prepared answers and port error are returned.
            BroadcastOutcome outcome;
            outcome.answers = answers;
            outcome.portError = portError;
            return outcome;
        };
        // Every serial probe reports nothing, so the only scales found are the broadcast's
        // answers.
        seams.probeSerial = [](int, FoundScale *) { return false; };
        return seams;
    }
};

} // namespace

class TestScalesFind : public WindowTestBase
{
    Q_OBJECT

private slots:
    void init() { InitAccount(); }
    void cleanup() { CleanupWindow(); }
    void foundScalesAreAddedOnceAndChecked();
    void takenPortIsShownAfterTheSearch();
    void closingDuringSearchEndsIt();

private:
    void Start(HeldBroadcast &broadcast);
    QString Db() const { return DataFolder(kEdition) + QStringLiteral("Data.mdb"); }
    QString Scalar(const QString &sql) const { return QueryProject(Db(), sql); }
    // Runs probe on every turn of the window's event loop until it returns true.
    void WhileSearching(const std::function<bool()> &probe);
    QString Status() { return Find<QLabel>("StatusBarPanel1")->text(); }
};

void TestScalesFind::Start(HeldBroadcast &broadcast)
{
    PutProject(QStringLiteral("DevaDaruDudozev"), kEdition);
    // Every test starts from an empty Scales table, so the row counts below come only from the
    // search.
    QCOMPARE(QueryProject(Db(), QStringLiteral("delete from Scales")), QStringLiteral("<none>"));
    StartWindow();
    QVERIFY(Form());
    Form()->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form()));
    Form()->Pages()->setCurrentWidget(Form()->SheetScales());
    // The second callable gives the same address as the fake interface.
    qobject_cast<ScalesPage *>(Form()->SheetScales())->SetScaleSearch(broadcast.Seams(), [] {
        return QStringLiteral("10.1.2.3");
    });
    // Drains messages left by start-up, so later TakeMessages().isEmpty() checks see only messages
    // from the search.
    TakeMessages();
}

void TestScalesFind::WhileSearching(const std::function<bool()> &probe)
{
    // Parented to the window, so it goes with it. Interval 0 makes the probe run on each turn of
    // the event loop until deleteLater removes it after the first true.
    auto *timer = new QTimer(Form());
    timer->setInterval(0);
    connect(timer, &QTimer::timeout, timer, [timer, probe] {
        if (probe())
            timer->deleteLater();
    });
    timer->start();
}

void TestScalesFind::foundScalesAreAddedOnceAndChecked()
{
    SimProcess first;
    SimProcess second;
    // Port 0 lets the system choose a free port; TcpEndpoint reports the one chosen.
    QVERIFY2(first.Start({"--tcp", "127.0.0.1:0", "--number", "101"}), qPrintable(first.Error()));
    QVERIFY2(second.Start({"--tcp", "127.0.0.1:0", "--number", "102"}), qPrintable(second.Error()));
    HeldBroadcast broadcast;
    // The first scale answered on two networks: two entries, one row.
    broadcast.answers = {
        {first.TcpEndpoint(), "101"}, {second.TcpEndpoint(), "102"}, {first.TcpEndpoint(), "101"}};
    Start(broadcast);

    // Seen from a timer that fires while the worker is still inside its broadcast.
    bool firedDuringSearch = false;
    QString statusDuringSearch;
    bool findEnabledDuringSearch = true;
    bool windowBusyDuringSearch = false;
    WhileSearching([&] {
        // Both conditions are required, so the snapshot is taken while the worker is held and the
        // page already shows the scanning text.
        if (!broadcast.entered || Status() != kSubnetStatus)
            return false;
        // True only if the gate is still closed, which proves the snapshot came before the worker
        // was released.
        firedDuringSearch = !broadcast.gate.Requested();
        statusDuringSearch = Status();
        findEnabledDuringSearch = Find<QPushButton>("ButtonScalesFind")->isEnabled();
        windowBusyDuringSearch =
            !Form()->Pages()->tabBar()->isEnabled() && !Form()->SheetGoods()->isEnabled();
        // Releases the worker so the search can finish and WaitForWork can return.
        broadcast.gate.Request();
        return true;
    });
    QTest::mouseClick(Find<QPushButton>("ButtonScalesFind"), Qt::LeftButton);
    QVERIFY(WaitForWork());

    QVERIFY(firedDuringSearch);
    QCOMPARE(statusDuringSearch, kSubnetStatus);
    QVERIFY(!findEnabledDuringSearch);
    QVERIFY(windowBusyDuringSearch);
    // Three answers, but the duplicate endpoint of the first scale gives only two rows.
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("2"));
    // Joining the columns with '|' lets one comparison check name, number, state and use flag
    // together.
    QCOMPARE(Scalar("select Name || '|' || Number || '|' || State || '|' || Used from Scales where "
                    "Connection = '"
                    + first.TcpEndpoint() + "'"),
             QStringLiteral("Весы-101|101|В сети|1"));
    QCOMPARE(Scalar("select Name || '|' || Number || '|' || State || '|' || Used from Scales where "
                    "Connection = '"
                    + second.TcpEndpoint() + "'"),
             QStringLiteral("Весы-102|102|В сети|1"));
    QVERIFY(Status().isEmpty());
    QVERIFY(Find<QPushButton>("ButtonScalesFind")->isEnabled());
    QVERIFY(Form()->Pages()->isEnabled());
    QVERIFY(TakeMessages().isEmpty());

    // The same worker searches again: the rows are merged, not added twice.
    WhileSearching([&] {
        if (!broadcast.entered)
            return false;
        broadcast.gate.Request();
        return true;
    });
    QTest::mouseClick(Find<QPushButton>("ButtonScalesFind"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("2"));
    QVERIFY(first.Stop());
    QVERIFY(second.Stop());
}

void TestScalesFind::takenPortIsShownAfterTheSearch()
{
    HeldBroadcast broadcast;
    // The gate is opened before the search starts, so the broadcast returns this error at once
    // with no answers.
    broadcast.portError = QStringLiteral("порт UDP 5001 занят другой программой");
    broadcast.gate.Request();
    Start(broadcast);
    QTest::mouseClick(Find<QPushButton>("ButtonScalesFind"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QCOMPARE(
        Status(),
        QStringLiteral("   Поиск весов в сети невозможен: порт UDP 5001 занят другой программой"));
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("0"));
    QVERIFY(TakeMessages().isEmpty());
}

void TestScalesFind::closingDuringSearchEndsIt()
{
    SimProcess scale;
    QVERIFY2(scale.Start({"--tcp", "127.0.0.1:0", "--number", "7"}), qPrintable(scale.Error()));
    HeldBroadcast broadcast;
    broadcast.answers = {{scale.TcpEndpoint(), "7"}};
    Start(broadcast);
    bool closeRequested = false;
    WhileSearching([&] {
        if (!broadcast.entered)
            return false;
        closeRequested = true;
        // Closing while the worker is held inside the broadcast must wake it through the search's
        // stop.
        Form()->close();
        return true;
    });
    QTest::mouseClick(Find<QPushButton>("ButtonScalesFind"), Qt::LeftButton);
    QVERIFY(WaitForWork());
    QVERIFY(closeRequested);
    // The worker was woken out of its wait, not left to finish it.
    QVERIFY(broadcast.endedBySearchStop);
    // The gate was never opened, so the broadcast ended only through the search's stop.
    QVERIFY(!broadcast.gate.Requested());
    // QTRY_VERIFY retries because the window may hide only after the worker has finished.
    QTRY_VERIFY(!Form()->isVisible());
    // The empty outcome from the stopped broadcast stored no rows.
    QCOMPARE(Scalar("select count(*) from Scales"), QStringLiteral("0"));
    QVERIFY(TakeMessages().isEmpty());
    QVERIFY(scale.Stop());
}

QTEST_MAIN(TestScalesFind)
#include "TestScalesFind.moc"
