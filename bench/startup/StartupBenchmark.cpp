// Start-up to the shown main window: TMainForm creation (edition, folders,
// settings files, log, working project, compaction, language, project load)
// until the window is exposed, against a plain window of the same size shown
// in the same run.

#include "BenchMain.h"
#include "ui/Dialogs.h"
#include "ui/TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QTemporaryDir *home = nullptr;

void ShowAndWait(QWidget &window, benchmark::State &state)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        state.SkipWithError("window never exposed");
}

// Baseline: an empty window of the main window's size.
void BM_PlainWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        QMainWindow window;
        window.resize(900, 600);
        ShowAndWait(window, state);
    }
}

// A start with the working project already there (the usual case).
void BM_MainWindowShown(benchmark::State &state)
{
    for (auto _ : state) {
        TMainForm window({QStringLiteral("lumora"), QStringLiteral("-2")});
        ShowAndWait(window, state);
    }
}

// The first start on a clean account: folders, settings files and the
// working project are created from scratch.
void BM_MainWindowShownFirstStart(benchmark::State &state)
{
    const QString maker = home->filePath(QStringLiteral("Tarvik"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(maker).removeRecursively();
        state.ResumeTiming();
        TMainForm window({QStringLiteral("lumora"), QStringLiteral("-2")});
        ShowAndWait(window, state);
    }
}

BENCHMARK(BM_PlainWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainWindowShownFirstStart)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    home = &dir;
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    QApplication app(argc, argv);
    // A start-up question or error would wait for a user; the benchmark answers none.
    Dialogs::SetTestMode(true);

    return RunBenchmarks(argc, argv);
}
