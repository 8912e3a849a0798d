// The search's rules without any network: broadcast addresses, the interface
// filter, the answer format, the local address, the order of one search and
// the worker's hand-over, over fake system parts.
#include "scales/DiscoveryProbe.h"
#include "scales/LocalIp.h"
#include "scales/NetworkInterfaces.h"
#include "scales/ScaleSearch.h"
#include "scales/SearchStop.h"
#include "scales/TScalesThread.h"

#include <QTest>

#include <atomic>

// Lets a vector of interfaces be used as a QTest data column.
Q_DECLARE_METATYPE(QVector<SystemInterface>)

namespace {

// Builds a reply: the fixed prefix, padded to 34 bytes, with bytes 6 and 8 set and number written
// least-significant byte first at 11–14. It is then cut or zero-padded to length. For example,
// 4660 (0x1234) gives bytes[11]=0x34 and bytes[12]=0x12. Lengths 33 and 35 still keep all four
// number bytes.
QByteArray Answer(int length, uint8_t byte6, uint8_t byte8, uint32_t number)
{
    QByteArray bytes = QByteArray::fromHex("F855CE1B00");
    bytes.resize(34, '\0');
    bytes[5] = 0x00;
    bytes[6] = char(byte6);
    bytes[8] = char(byte8);
    for (int i = 0; i < 4; ++i)
        bytes[11 + i] = char((number >> (8 * i)) & 0xFF);
    bytes.resize(length, '\0');
    return bytes;
}

// Builds one interface entry from its flags and IPv4 address/mask pairs.
SystemInterface Interface(const QString &name, bool broadcast, bool loopback, bool up,
                          QVector<InterfaceAddress> ipv4)
{
    SystemInterface entry;
    entry.name = name;
    entry.canBroadcast = broadcast;
    entry.loopback = loopback;
    entry.up = up;
    entry.ipv4 = std::move(ipv4);
    return entry;
}

// Fake system parts that record what a search asks of them.
struct FakeSystem
{
    // Returned unchanged as the interface list.
    InterfaceList interfaces;
    // Answers keyed by broadcast address. An address with no key yields no answers.
    QMap<QString, QVector<FoundScale>> answersByBroadcast;
    // When non-empty, every broadcast returns this error and no answers.
    QString portError;
    QMap<int, FoundScale> serialScales;
    // Every broadcast address asked for, in call order.
    QStringList broadcasts;
    // Every serial port number probed, in call order.
    QList<int> probedPorts;

    // The lambdas capture this, so the FakeSystem must outlive the seams. Fields changed after
    // Seams() are still seen by them.
    DiscoverySeams Seams()
    {
        DiscoverySeams seams;
        seams.interfaceList = [this] { return interfaces; };
        seams.broadcast = [this](const QString &broadcast, SearchStop &) {
            broadcasts << broadcast;
            BroadcastOutcome outcome;
            outcome.portError = portError;
            if (portError.isEmpty())
                outcome.answers = answersByBroadcast.value(broadcast);
            return outcome;
        };
        // Records the port, then fills found and returns true only for ports in serialScales.
        seams.probeSerial = [this](int portNo, FoundScale *found) {
            probedPorts << portNo;
            if (!serialScales.contains(portNo))
                return false;
            *found = serialScales.value(portNo);
            return true;
        };
        return seams;
    }
};

// The worker's signals as the page gets them: queued to this thread.
struct WorkerRecorder
{
    // Queued connections deliver the signals through the test thread's event loop, which
    // QTRY_COMPARE keeps spinning.
    explicit WorkerRecorder(TScalesThread &thread)
    {
        QObject::connect(
            &thread, &TScalesThread::SearchStatusChanged, &context,
            [this](const QString &status) { statuses << status; }, Qt::QueuedConnection);
        QObject::connect(
            &thread, &TScalesThread::SearchFinished, &context, [this] { ++finished; },
            Qt::QueuedConnection);
    }
    // Receiver that lives in the test thread. Its destruction ends both connections.
    QObject context;
    QStringList statuses;
    // Counts SearchFinished signals delivered so far.
    int finished = 0;
};

// Formats each scale as "connection=number" so results compare as plain strings.
QStringList Connections(const QVector<FoundScale> &found)
{
    QStringList list;
    for (const FoundScale &scale : found)
        list << scale.connection + QLatin1Char('=') + scale.number;
    return list;
}

} // namespace

class TestDiscoveryRules : public QObject
{
    Q_OBJECT

private slots:
    void broadcastAddress_data();
    void broadcastAddress();
    void interfaceFilter_data();
    void interfaceFilter();
    void probeAnswer_data();
    void probeAnswer();
    void localIp_data();
    void localIp();
    void searchOrderAndSkips_data();
    void searchOrderAndSkips();
    void takenPortStillScansSerial();
    void workerHandsOverInOrder();
    void workerEndsDuringSearch();
};

void TestDiscoveryRules::broadcastAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("broadcast");
    QTest::newRow("/24") << "192.168.1.15"
                         << "255.255.255.0"
                         << "192.168.1.255";
    // Masks that end inside an octet set the host bits of that octet too.
    QTest::newRow("/23 low half") << "10.1.2.3"
                                  << "255.255.254.0"
                                  << "10.1.3.255";
    QTest::newRow("/23 high half") << "10.1.3.3"
                                   << "255.255.254.0"
                                   << "10.1.3.255";
    QTest::newRow("/25 low half") << "192.168.1.15"
                                  << "255.255.255.128"
                                  << "192.168.1.127";
    QTest::newRow("/25 high half") << "192.168.1.200"
                                   << "255.255.255.128"
                                   << "192.168.1.255";
    QTest::newRow("/20") << "172.16.37.9"
                         << "255.255.240.0"
                         << "172.16.47.255";
    QTest::newRow("/30") << "10.0.0.5"
                         << "255.255.255.252"
                         << "10.0.0.7";
    QTest::newRow("/16") << "172.16.37.9"
                         << "255.255.0.0"
                         << "172.16.255.255";
    QTest::newRow("/32") << "10.9.8.7"
                         << "255.255.255.255"
                         << "10.9.8.7";
    QTest::newRow("/0") << "10.9.8.7"
                        << "0.0.0.0"
                        << "255.255.255.255";
    // Malformed input in either field yields an empty string.
    QTest::newRow("not an address") << "10.9.8"
                                    << "255.255.255.0"
                                    << "";
    QTest::newRow("empty mask") << "10.9.8.7"
                                << ""
                                << "";
}

void TestDiscoveryRules::broadcastAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, broadcast);
    QCOMPARE(BroadcastAddress(address, mask), broadcast);
}

void TestDiscoveryRules::interfaceFilter_data()
{
    QTest::addColumn<QVector<SystemInterface>>("interfaces");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("masks");

    // The rows show which entries are kept: broadcast-capable and not loopback, whether up or
    // down, with every IPv4 address in order.
    const SystemInterface lo = Interface("lo", false, true, true, {{"127.0.0.1", "255.0.0.0"}});
    const SystemInterface eth =
        Interface("eth0", true, false, true, {{"192.168.1.15", "255.255.255.0"}});
    QTest::newRow("loopback only")
        << QVector<SystemInterface>{lo} << QStringList() << QStringList();
    QTest::newRow("loopback and ethernet")
        << QVector<SystemInterface>{lo, eth} << QStringList{"192.168.1.15"}
        << QStringList{"255.255.255.0"};
    QTest::newRow("loopback flagged as broadcast is still skipped")
        << QVector<SystemInterface>{Interface("lo", true, true, true, {{"127.0.0.1", "255.0.0.0"}})}
        << QStringList() << QStringList();
    QTest::newRow("no broadcast (tunnel)") << QVector<SystemInterface>{Interface(
        "tun0", false, false, true, {{"10.8.0.2", "255.255.255.0"}})}
                                           << QStringList() << QStringList();
    QTest::newRow("down interface kept") << QVector<SystemInterface>{Interface(
        "eth1", true, false, false, {{"10.0.0.5", "255.255.254.0"}})}
                                         << QStringList{"10.0.0.5"} << QStringList{"255.255.254.0"};
    QTest::newRow("two addresses on one interface, in order") << QVector<SystemInterface>{Interface(
        "eth0", true, false, true, {{"10.0.0.5", "255.255.255.0"}, {"10.0.1.5", "255.255.255.0"}})}
                                                              << QStringList{"10.0.0.5", "10.0.1.5"}
                                                              << QStringList{"255.255.255.0",
                                                                             "255.255.255.0"};
    QTest::newRow("no IPv4 address")
        << QVector<SystemInterface>{Interface("eth2", true, false, true, {})} << QStringList()
        << QStringList();
    // An empty vector stands for a failed query and gives empty lists.
    QTest::newRow("query failed") << QVector<SystemInterface>() << QStringList() << QStringList();

    // A Windows buffer once limited the list to 13 entries; here all count.
    QVector<SystemInterface> many;
    QStringList manyAddresses;
    QStringList manyMasks;
    // Twenty entries, all expected in order.
    for (int i = 0; i < 20; ++i) {
        const QString address = QStringLiteral("10.0.%1.1").arg(i);
        many << Interface(QStringLiteral("veth%1").arg(i), true, false, true,
                          {{address, "255.255.255.0"}});
        manyAddresses << address;
        manyMasks << "255.255.255.0";
    }
    QTest::newRow("twenty interfaces") << many << manyAddresses << manyMasks;
}

void TestDiscoveryRules::interfaceFilter()
{
    QFETCH(QVector<SystemInterface>, interfaces);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, masks);
    // The filter gets its raw entries through a function, here returning the row's vector.
    const InterfaceList list = GetInterfaceList([&] { return interfaces; });
    QCOMPARE(list.addresses, addresses);
    QCOMPARE(list.masks, masks);
}

void TestDiscoveryRules::probeAnswer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<uint>("number");
    // Only a 34-byte reply with byte 6 = 0x02 and byte 8 = 0x1C is accepted. The number is read
    // from all four bytes.
    QTest::newRow("well formed") << Answer(34, 0x02, 0x1C, 4660) << true << 4660u;
    QTest::newRow("number uses all four bytes")
        << Answer(34, 0x02, 0x1C, 0xFEDCBA98u) << true << 0xFEDCBA98u;
    QTest::newRow("33 bytes") << Answer(33, 0x02, 0x1C, 7) << false << 0u;
    QTest::newRow("35 bytes") << Answer(35, 0x02, 0x1C, 7) << false << 0u;
    QTest::newRow("byte 8 not 0x1C") << Answer(34, 0x02, 0x1D, 7) << false << 0u;
    QTest::newRow("byte 6 not 0x02") << Answer(34, 0x03, 0x1C, 7) << false << 0u;
    // The search's own outgoing probe frame is also rejected.
    QTest::newRow("own probe") << ProbeFrame() << false << 0u;
}

void TestDiscoveryRules::probeAnswer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(uint, number);
    uint32_t parsed = 0;
    QCOMPARE(ParseProbeAnswer(bytes, &parsed), accepted);
    // parsed starts at 0 and must still be 0 after a rejection.
    QCOMPARE(parsed, number);
}

void TestDiscoveryRules::localIp_data()
{
    QTest::addColumn<bool>("lookupOk");
    QTest::addColumn<QStringList>("lookup");
    QTest::addColumn<QVector<SystemInterface>>("interfaces");
    QTest::addColumn<QString>("localIp");

    const SystemInterface lo = Interface("lo", false, true, true, {{"127.0.0.1", "255.0.0.0"}});
    const SystemInterface up =
        Interface("eth0", true, false, true, {{"192.168.1.15", "255.255.255.0"}});
    const SystemInterface down =
        Interface("eth1", true, false, false, {{"10.0.0.5", "255.255.255.0"}});
    // A failed lookup gives an empty address, even with a network up.
    QTest::newRow("lookup failed")
        << false << QStringList() << QVector<SystemInterface>{lo, up} << "";
    QTest::newRow("real address") << true << QStringList{"10.20.30.40"}
                                  << QVector<SystemInterface>{lo, up} << "10.20.30.40";
    // A 127.x lookup result is replaced by the first up, non-loopback interface's address. The
    // down eth1 is passed over for eth0.
    QTest::newRow("loopback alias, network up")
        << true << QStringList{"127.0.1.1"} << QVector<SystemInterface>{lo, down, up}
        << "192.168.1.15";
    // With no such interface, the result falls back to 127.0.0.1.
    QTest::newRow("loopback alias, no network")
        << true << QStringList{"127.0.1.1"} << QVector<SystemInterface>{lo, down} << "127.0.0.1";
}

void TestDiscoveryRules::localIp()
{
    QFETCH(bool, lookupOk);
    QFETCH(QStringList, lookup);
    QFETCH(QVector<SystemInterface>, interfaces);
    QFETCH(QString, localIp);
    QCOMPARE(ChooseLocalIp(lookupOk, lookup, interfaces), localIp);
}

void TestDiscoveryRules::searchOrderAndSkips_data()
{
    QTest::addColumn<QString>("localIp");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("masks");
    QTest::addColumn<QStringList>("broadcasts");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("found");

    const QStringList two{"192.168.1.15", "10.1.2.3"};
    const QStringList twoMasks{"255.255.255.0", "255.255.254.0"};
    // Broadcasts go out per network in list order, then the ports in order. Statuses carry a
    // three-space indent, and results follow the same order.
    QTest::newRow("two networks, then the ports")
        << "192.168.1.15" << two << twoMasks << QStringList{"192.168.1.255", "10.1.3.255"}
        << QStringList{"   Сканирование подсети 192.168.1.255",
                       "   Сканирование подсети 10.1.3.255", "   Сканирование порта COM3",
                       "   Сканирование порта COM7"}
        << QStringList{"192.168.1.40:5001=11", "192.168.1.41:5002=12", "10.1.2.9:5001=13",
                       "COM7=14"};
    QTest::newRow("local address 127.0.0.1: ports only")
        << "127.0.0.1" << two << twoMasks << QStringList()
        << QStringList{"   Сканирование порта COM3", "   Сканирование порта COM7"}
        << QStringList{"COM7=14"};
    // An empty local address does not stop the broadcast.
    QTest::newRow("failed lookup still scans")
        << "" << QStringList{"10.1.2.3"} << QStringList{"255.255.254.0"}
        << QStringList{"10.1.3.255"}
        << QStringList{"   Сканирование подсети 10.1.3.255", "   Сканирование порта COM3",
                       "   Сканирование порта COM7"}
        << QStringList{"10.1.2.9:5001=13", "COM7=14"};
    // A /32 mask gives a broadcast equal to the address itself, and that network is skipped.
    QTest::newRow("point-to-point mask skipped")
        << "10.1.2.3" << QStringList{"10.9.9.9", "10.1.2.3"}
        << QStringList{"255.255.255.255", "255.255.254.0"} << QStringList{"10.1.3.255"}
        << QStringList{"   Сканирование подсети 10.1.3.255", "   Сканирование порта COM3",
                       "   Сканирование порта COM7"}
        << QStringList{"10.1.2.9:5001=13", "COM7=14"};
    // The same scale on two networks: reported twice, the page merges.
    QTest::newRow("same network twice")
        << "192.168.1.15" << QStringList{"192.168.1.15", "192.168.1.16"}
        << QStringList{"255.255.255.0", "255.255.255.0"}
        << QStringList{"192.168.1.255", "192.168.1.255"}
        << QStringList{"   Сканирование подсети 192.168.1.255",
                       "   Сканирование подсети 192.168.1.255", "   Сканирование порта COM3",
                       "   Сканирование порта COM7"}
        << QStringList{"192.168.1.40:5001=11", "192.168.1.41:5002=12", "192.168.1.40:5001=11",
                       "192.168.1.41:5002=12", "COM7=14"};
}

void TestDiscoveryRules::searchOrderAndSkips()
{
    QFETCH(QString, localIp);
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, masks);
    QFETCH(QStringList, broadcasts);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, found);

    FakeSystem system;
    // The fake list is built from parallel address and mask lists.
    system.interfaces = {addresses, masks};
    system.answersByBroadcast["192.168.1.255"] = {{"192.168.1.40:5001", "11"},
                                                  {"192.168.1.41:5002", "12"}};
    system.answersByBroadcast["10.1.3.255"] = {{"10.1.2.9:5001", "13"}};
    system.serialScales[7] = {"COM7", "14"};
    QStringList seen;
    SearchStop stop;
    // RunScaleSearch takes the seams, the local address, the ports to probe, a status callback and
    // a stop object that no one sets here.
    const SearchOutcome outcome = RunScaleSearch(
        system.Seams(), localIp, {3, 7}, [&](const QString &status) { seen << status; }, stop);
    QCOMPARE(system.broadcasts, broadcasts);
    // Both ports are probed in every row, whatever happened on the network.
    QCOMPARE(system.probedPorts, (QList<int>{3, 7}));
    QCOMPARE(seen, statuses);
    QCOMPARE(Connections(outcome.found), found);
    QVERIFY(outcome.networkError.isEmpty());
}

void TestDiscoveryRules::takenPortStillScansSerial()
{
    FakeSystem system;
    system.interfaces = {{"192.168.1.15", "10.1.2.3"}, {"255.255.255.0", "255.255.254.0"}};
    system.portError = QStringLiteral("порт UDP 5001 занят другой программой");
    system.serialScales[2] = {"COM2", "21"};
    QStringList seen;
    SearchStop stop;
    const SearchOutcome outcome = RunScaleSearch(
        system.Seams(), "192.168.1.15", {2}, [&](const QString &s) { seen << s; }, stop);
    // Reported once, the other network not tried again, the serial scan run.
    QCOMPARE(system.broadcasts, QStringList{"192.168.1.255"});
    // The error gets the same three-space indent as the statuses and is also passed to the status
    // callback.
    QCOMPARE(
        outcome.networkError,
        QStringLiteral("   Поиск весов в сети невозможен: порт UDP 5001 занят другой программой"));
    QVERIFY(seen.contains(outcome.networkError));
    QCOMPARE(seen.last(), QStringLiteral("   Сканирование порта COM2"));
    QCOMPARE(Connections(outcome.found), QStringList{"COM2=21"});
}

void TestDiscoveryRules::workerHandsOverInOrder()
{
    FakeSystem system;
    system.interfaces = {{"10.1.2.3"}, {"255.255.255.0"}};
    system.answersByBroadcast["10.1.2.255"] = {{"10.1.2.9:5001", "13"}};
    system.serialScales[4] = {"COM4", "44"};
    DiscoverySeams seams = system.Seams();
    // Checked from inside the search: the ports were handed over before the
    // flag was seen, and the flag stays set until the results are stored.
    TScalesThread *worker = nullptr;
    std::atomic<bool> flagSetDuringSearch{false};
    // Keeps the fake's probe so the wrapper can forward to it and still record the ports.
    const auto probe = seams.probeSerial;
    seams.probeSerial = [&](int portNo, FoundScale *found) {
        flagSetDuringSearch = worker->SearchRequested();
        return probe(portNo, found);
    };
    std::atomic<int> localIpCalls{0};
    // The local-address function is counted to show it is asked once per worker, not once per
    // search.
    TScalesThread thread(seams, [&] {
        ++localIpCalls;
        return QStringLiteral("10.1.2.3");
    });
    worker = &thread;
    WorkerRecorder recorder(thread);

    // Returns true when the worker accepts the request.
    QVERIFY(thread.RequestSearch({4}));
    // Spins the event loop until the queued SearchFinished arrives.
    QTRY_COMPARE(recorder.finished, 1);
    QVERIFY(flagSetDuringSearch);
    QVERIFY(!thread.SearchRequested());
    QVERIFY(thread.SearchStatus().isEmpty());
    QCOMPARE(Connections(thread.Results()), (QStringList{"10.1.2.9:5001=13", "COM4=44"}));
    // The last status is empty: the status is cleared once the search ends.
    QCOMPARE(recorder.statuses,
             (QStringList{"   Сканирование подсети 10.1.2.255", "   Сканирование порта COM4", ""}));

    // The same worker serves the next search; the local address is not asked again.
    system.serialScales.clear();
    QVERIFY(thread.RequestSearch({4}));
    QTRY_COMPARE(recorder.finished, 2);
    QCOMPARE(Connections(thread.Results()), QStringList{"10.1.2.9:5001=13"});
    // Two searches, but the local address was asked only once.
    QCOMPARE(localIpCalls.load(), 1);
    QCOMPARE(system.probedPorts, (QList<int>{4, 4}));
}

void TestDiscoveryRules::workerEndsDuringSearch()
{
    FakeSystem system;
    system.interfaces = {{"10.1.2.3"}, {"255.255.255.0"}};
    DiscoverySeams seams = system.Seams();
    std::atomic<bool> listening{false};
    std::atomic<bool> woken{false};
    // Listens as the real broadcast does, until the end is asked.
    seams.broadcast = [&](const QString &, SearchStop &stop) {
        listening = true;
        woken = stop.WaitFor(60000);
        return BroadcastOutcome();
    };
    auto thread = std::make_unique<TScalesThread>(seams, [] { return QStringLiteral("10.1.2.3"); });
    WorkerRecorder recorder(*thread);
    QVERIFY(thread->RequestSearch({1, 2}));
    QTRY_VERIFY(listening.load());
    // A second request is refused while a search is running.
    QVERIFY(!thread->RequestSearch({1}));
    thread->End();
    QVERIFY(woken.load());
    // End has returned only after the worker thread finished.
    QVERIFY(thread->isFinished());
    // Ended mid-way: no serial port was probed and no results were handed over.
    QVERIFY(system.probedPorts.isEmpty());
    // Delivers any queued signal. None may be a finish.
    QCoreApplication::processEvents();
    QCOMPARE(recorder.finished, 0);
    // An ended worker refuses further requests.
    QVERIFY(!thread->RequestSearch({1}));
    // Destroys the worker while recorder, the atomics and system, all referenced by its seams,
    // still exist.
    thread.reset();
}

QTEST_GUILESS_MAIN(TestDiscoveryRules)
#include "TestDiscoveryRules.moc"
