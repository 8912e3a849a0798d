// The serial half of a search over three answering scales on
// pseudo-terminals, against a baseline of raw probe exchanges on the same
// devices (open, write the 8 bytes, read the 34, close) in the same run: the
// search may cost the round trips and no waiting of its own. A silent port
// is measured against the read window it is allowed (500 ms).
#include "link/SerialTransport.h"
#include "scales/DiscoveryProbe.h"
#include "scales/ScaleSearch.h"
#include "scales/SearchStop.h"

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One scalesim with a serial side on a new pseudo-terminal.
class SerialSim
{
public:
    // Device() stays empty unless a complete line containing "serial " arrives, with each wait for
    // output lasting up to 5 s.
    explicit SerialSim(const QStringList &switches)
    {
        m_process.start(QStringLiteral(SCALESIM_PATH), QStringList{"--serial", "pty"} + switches);
        QByteArray output;
        while (m_process.waitForReadyRead(5000)) {
            output += m_process.readAllStandardOutput();
            const qsizetype at = output.indexOf("serial ");
            const qsizetype end = output.indexOf('\n', at);
            // Only a complete line after "serial " is accepted; partial output keeps the loop
            // reading.
            if (at >= 0 && end > at) {
                // 7 is the length of "serial ", so the path is the text between it and the
                // newline.
                m_device = QString::fromLocal8Bit(output.mid(at + 7, end - at - 7)).trimmed();
                break;
            }
        }
    }
    ~SerialSim()
    {
        m_process.terminate(); // SIGTERM to its own pid
        m_process.waitForFinished(5000);
    }
    QString Device() const { return m_device; }

private:
    QProcess m_process;
    QString m_device;
};

// The baseline: the probe exchange with nothing around it.
bool RawProbe(const QString &device)
{
    // O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling terminal.
    const int fd = open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode at 57600 baud passes the bytes through without line processing.
    cfmakeraw(&tio);
    cfsetspeed(&tio, B57600);
    tcsetattr(fd, TCSANOW, &tio);
    const QByteArray probe = ProbeFrame();
    bool ok = write(fd, probe.constData(), size_t(probe.size())) == probe.size();
    char answer[34];
    int got = 0;
    // Each poll waits up to 2 s for more bytes. A timeout or a failed read ends the loop, and the
    // probe succeeds only if all 34 bytes came.
    while (ok && got < 34) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 2000) != 1)
            break;
        const ssize_t n = read(fd, answer + got, size_t(34 - got));
        if (n <= 0)
            break;
        got += int(n);
    }
    close(fd);
    return got == 34;
}

void BM_SerialScanVsRawProbes(benchmark::State &state)
{
    // Three simulators, numbered 1 to 3, are each mapped as COM1 to COM3 onto their own
    // pseudo-terminal; ports then lists 1, 2 and 3 for the search.
    std::vector<std::unique_ptr<SerialSim>> sims;
    QMap<QString, QString> map;
    QList<int> ports;
    for (int n = 1; n <= 3; ++n) {
        sims.push_back(std::make_unique<SerialSim>(QStringList{"--number", QString::number(n)}));
        if (sims.back()->Device().isEmpty()) {
            state.SkipWithError("scalesim did not start");
            // Returning before the state loop leaves this benchmark skipped with no iterations.
            return;
        }
        map.insert(QStringLiteral("COM%1").arg(n), sims.back()->Device());
        ports << n;
    }
    DiscoverySeams seams = DiscoverySeams::System(map);
    seams.interfaceList = [] { return InterfaceList(); };
    SearchStop stop;

    double scanSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        // The raw probes and the search run in the same iteration against the same simulators, so
        // their totals compare like with like.
        auto start = Clock::now();
        for (const auto &sim : sims)
            if (!RawProbe(sim->Device()))
                state.SkipWithError("raw probe failed");
        rawSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        const SearchOutcome outcome = RunScaleSearch(
            seams, QString(), ports, [](const QString &) {}, stop);
        scanSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // The iteration's timing only stands if the search found all three scales.
        if (outcome.found.size() != 3)
            state.SkipWithError("the scan missed a scale");
    }
    const double n = double(state.iterations());
    state.counters["scan_ms"] = scanSeconds / n * 1000;
    state.counters["raw_ms"] = rawSeconds / n * 1000;
    // Dividing the totals by the iteration count gives mean milliseconds; 0.9 s of scanning over
    // 30 iterations is 30 ms. In the ratio the count cancels, so it is simply total scan time over
    // total raw time.
    state.counters["ratio"] = scanSeconds / rawSeconds;
}
// The iteration count is fixed, and the times are taken by hand with steady_clock around each
// part.
BENCHMARK(BM_SerialScanVsRawProbes)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_SilentPortVsReadWindow(benchmark::State &state)
{
    // This simulator never answers, so the search on COM1 waits out its read window.
    SerialSim sim({"--silent"});
    if (sim.Device().isEmpty()) {
        state.SkipWithError("scalesim did not start");
        return;
    }
    DiscoverySeams seams = DiscoverySeams::System({{QStringLiteral("COM1"), sim.Device()}});
    seams.interfaceList = [] { return InterfaceList(); };
    SearchStop stop;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        RunScaleSearch(
            seams, QString(), {1}, [](const QString &) {}, stop);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double perPortMs = seconds / double(state.iterations()) * 1000;
    state.counters["port_ms"] = perPortMs;
    // A ratio near 1 means one silent port cost about one read call of SerialTransport.
    state.counters["ratio"] = perPortMs / SerialTransport::ReadCallMs;
}
// Only six iterations are run, since each one waits out a full read window.
BENCHMARK(BM_SilentPortVsReadWindow)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

// Google Benchmark's own main runs every benchmark registered above.
BENCHMARK_MAIN();
