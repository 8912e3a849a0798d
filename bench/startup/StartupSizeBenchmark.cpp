// The program's start over large catalogues, as the user meets it: process
// wall time from the start of a fresh process until the main window is shown
// (exposed) and until it is idle (the project loaded into the pages), for
// 10,000, 100,000 and 1,000,000 generated goods with long ingredients. The
// anchor, in the same run: a bare Qt process showing a 900 x 600 window.
// The projects are generated once into build/bench-cache/ (kept between
// runs, not in git). A first start gets a fresh copy as its working project
// (checked whole, its PLU index added); a repeat start opens the working
// project an earlier start of the same run already took in, as every start
// of a working day does.
// Peak resident memory of the idle window is reported beside the file size.

#include "BenchMain.h"
#include "GoodsProject.h"
#include "ui/Dialogs.h"
#include "ui/TMainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString selfPath;
QString cacheFolder;

QString CachedProject(int goods)
{
    const QString path = cacheFolder + QStringLiteral("/goods-%1.mdb").arg(goods);
    if (!QFile::exists(path)) {
        const QString partial = path + QStringLiteral(".part");
        QFile::remove(partial);
        const QString error = MakeGoodsProject(partial, goods, true);
        if (!error.isEmpty() || !QFile::rename(partial, path))
            return QString();
    }
    return path;
}

// One child process to its exit; its wall time in seconds, its output.
double RunChild(const QStringList &arguments, const QString &home, QByteArray *output)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    QElapsedTimer wall;
    wall.start();
    child.start(selfPath, arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (output)
        *output = child.readAllStandardOutput();
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool PutWorkingProject(const QString &project, const QString &data)
{
    QDir(data).removeRecursively();
    QDir().mkpath(data);
    return QFile::copy(project, data + QStringLiteral("Data.mdb"));
}

// state.range(0): goods; state.range(1): 0 until shown, 1 until idle;
// state.range(2): 1 a first start on a fresh copy, 0 a repeat start.
void BM_StartVsBareWindow(benchmark::State &state)
{
    const int goods = int(state.range(0));
    const bool idle = state.range(1) == 1;
    const bool fresh = state.range(2) == 1;
    const QString project = CachedProject(goods);
    if (project.isEmpty()) {
        state.SkipWithError("the project could not be generated");
        return;
    }
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/Tarvik/LumoraDesignIntegration/");
    if (!fresh
        && (!PutWorkingProject(project, data)
            || RunChild({QStringLiteral("--child"), QStringLiteral("idle")}, home.path(), nullptr)
                   < 0)) {
        state.SkipWithError("the working project could not be taken in");
        return;
    }
    std::vector<double> starts, bares;
    double peakMb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool copied = !fresh || PutWorkingProject(project, data);
        state.ResumeTiming();
        if (!copied) {
            state.SkipWithError("the project could not be copied");
            return;
        }
        QByteArray output;
        const double start = RunChild(
            {QStringLiteral("--child"), idle ? QStringLiteral("idle") : QStringLiteral("shown")},
            home.path(), &output);
        const double bare =
            RunChild({QStringLiteral("--child"), QStringLiteral("bare")}, home.path(), nullptr);
        if (start < 0 || bare < 0) {
            state.SkipWithError("a child process failed");
            return;
        }
        starts.push_back(start);
        bares.push_back(bare);
        state.SetIterationTime(start);
        peakMb = std::max(peakMb, output.trimmed().toDouble());
    }
    state.counters["start_ms"] = Median(starts) * 1000;
    state.counters["bare_ms"] = Median(bares) * 1000;
    state.counters["ratio"] = Median(starts) / Median(bares);
    if (idle) {
        state.counters["peak_mb"] = peakMb;
        state.counters["file_mb"] = double(QFileInfo(project).size()) / 1e6;
    }
}

// The child: shows the window and ends at once (no teardown timed).
int Child(int argc, char **argv, const QString &mode)
{
    QApplication app(argc, argv);
    Dialogs::SetTestMode(true);
    if (mode == QLatin1String("bare")) {
        QMainWindow window;
        window.resize(900, 600);
        window.show();
        _exit(QTest::qWaitForWindowExposed(&window) ? 0 : 1);
    }
    auto *window = new TMainForm({QStringLiteral("lumora"), QStringLiteral("-2")});
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        _exit(1);
    if (mode == QLatin1String("idle")) {
        while (window->ProjectLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("%.1f\n", double(usage.ru_maxrss) / 1024.0);
        std::fflush(stdout);
    }
    _exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return Child(argc, argv, QString::fromLatin1(argv[2]));
    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    cacheFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-cache");
    QDir().mkpath(cacheFolder);
    for (const int fresh : {1, 0})
        for (const int goods : {10000, 100000, 1000000})
            for (const int idle : {0, 1})
                benchmark::RegisterBenchmark("BM_StartVsBareWindow", BM_StartVsBareWindow)
                    ->Args({goods, idle, fresh})
                    ->Iterations(3)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
    return RunBenchmarks(argc, argv);
}
