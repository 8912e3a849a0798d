// "Выгрузить в весы" pressed in the window over 100,000 goods (long
// ingredients; the goods image fills after some thousand of them), offscreen,
// to one scalesim over loopback TCP. A 5 ms heartbeat timer runs on the
// window's thread throughout: the longest gap between two of its ticks is
// how long the window went without processing events. Baseline in the same
// run: the longest gap of the same heartbeat over an idle window for as long
// as the upload took. Memory: resident memory sampled at every tick, its peak
// above the level just before the press.

#include "BenchTiming.h"
#include "BenchWindow.h"
#include "Heartbeat.h"
#include "RawScaleClient.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/TMainForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kGoods = 100000;

TMainForm *window = nullptr;

void BM_UploadFromWindow(benchmark::State &state)
{
    auto *upload =
        window->SheetScales()->findChild<QPushButton *>(QStringLiteral("ButtonSaveToScales"));
    if (!upload || !upload->isEnabled()) {
        state.SkipWithError("no scale to upload to");
        return;
    }
    std::vector<double> gaps, idleGaps, runs, rises;
    for (auto _ : state) {
        Dialogs::Reset();
        // The generated names hold letters the scales' language of the run
        // may lack: the question about them is answered "Да".
        Dialogs::QueueAnswer(Dialogs::Answer::Yes);
        QCoreApplication::processEvents();
        const qint64 before = CurrentRssBytes();
        const auto start = SteadyClock::now();
        double gap = 0;
        qint64 peak = 0;
        {
            const Heartbeat heartbeat;
            QTest::mouseClick(upload, Qt::LeftButton);
            // The click returns at once; the upload ends when it lets go of the window.
            if (!QTest::qWaitFor([] { return !window->Busy().IsBusy(); }, 600000)) {
                state.SkipWithError("the upload did not end");
                break;
            }
            gap = heartbeat.LongestGap();
            peak = heartbeat.PeakRss();
        }
        const double run = std::chrono::duration<double>(SteadyClock::now() - start).count();
        const QList<Dialogs::MessageRecord> shown = Dialogs::Messages();
        if (shown.isEmpty()
            || shown.last().text != QStringLiteral("Выгрузка данных произведена успешно")) {
            state.SkipWithError(shown.isEmpty() ? "no message" : qPrintable(shown.last().text));
            break;
        }
        const double idleGap = IdleGap(run);
        state.SetIterationTime(run);
        gaps.push_back(gap);
        idleGaps.push_back(idleGap);
        runs.push_back(run);
        rises.push_back(double(std::max<qint64>(0, peak - before)) / (1024 * 1024));
    }
    if (gaps.empty())
        return;
    state.counters["upload_ms"] = 1000 * Median(runs);
    state.counters["longest_gap_ms"] = 1000 * *std::max_element(gaps.begin(), gaps.end());
    state.counters["idle_gap_ms"] = 1000 * *std::max_element(idleGaps.begin(), idleGaps.end());
    state.counters["gap_ratio"] = Median(gaps) / Median(idleGaps);
    state.counters["rss_rise_mb"] = *std::max_element(rises.begin(), rises.end());
    state.counters["peak_rss_mb"] = double(PeakRssBytes()) / (1024 * 1024);
}

BENCHMARK(BM_UploadFromWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto account = PrepareBenchAccount();
    QApplication app(argc, argv);
    const BenchSimulator scale;
    if (scale.Endpoint().isEmpty()) {
        qCritical("scalesim did not start");
        return 1;
    }
    const BenchWindow bench(
        kGoods, {QStringLiteral("insert into Scales (ID, Name, Number, Connection, State, "
                                "Used) values (1, 'Касса', 0, '%1', 'В сети', 1)")
                     .arg(scale.Endpoint())});
    if (!bench.Error().isEmpty()) {
        qCritical("%s", qPrintable(bench.Error()));
        return 1;
    }
    window = bench.Form();
    window->Pages()->setCurrentWidget(window->SheetScales());
    QCoreApplication::processEvents();

    return RunBenchmarks(argc, argv);
}
