// The demonstration project uploaded to 8 simulators over loopback TCP, each
// replying after 2 ms like a scale on a shop network: 8 jobs against 1 job,
// the two taking turns in every iteration of the same run.
#include "BenchMain.h"
#include "RawScaleClient.h"
#include "app/ScaleLanguage.h"
#include "project/ProjectImages.h"
#include "upload/ParallelUpload.h"
#include "upload/ProjectScaleData.h"
#include "upload/ScaleImages.h"
#include "upload/ScaleUploadLink.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;
// The number of simulators, which is also the job count of the parallel run.
constexpr int kScales = 8;

// Built once: the files keyed by number and the command list made from the demonstration project.
// built stays false when the image cannot be written or the build fails.
struct DemoUpload
{
    QMap<int, QByteArray> files;
    UploadCommands commands;
    bool built = false;

    DemoUpload()
    {
        // The temporary directory is removed when the constructor returns; only the files and
        // commands survive it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Data.mdb"));
        if (!WriteStoredImage(QStringLiteral("DemoDevaDaruDudozev"), path))
            return;
        {
            // The inner scope destroys the handle before removeDatabase runs.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
            db.setDatabaseName(path);
            // Static, so the table outlives the constructor even though choices holds its address.
            static const ScaleCharTable russian;
            ProjectScaleData::Choices choices;
            choices.buildTime = QDateTime::currentDateTime();
            choices.scaleTable = &russian;
            auto images = std::make_unique<ScaleImages>();
            QString error;
            built = db.open() && ProjectScaleData::Build(db, choices, *images, &commands, &error);
            // The files are copied out of images before images is freed at the end of the
            // constructor.
            if (built)
                files = ProjectScaleData::SentFiles(*images);
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }
};

// Times one ParallelUpload::Run by the wall clock. Run receives a factory that returns a new
// ScaleUploadLink each time it is called, and served receives Run's result.
double UploadSeconds(const DemoUpload &upload, const QVector<UploadTarget> &targets, int jobs,
                     bool &served)
{
    ParallelUpload::Settings settings;
    settings.jobs = jobs;
    const auto start = Clock::now();
    served = ParallelUpload::Run([] { return std::make_unique<ScaleUploadLink>(LinkOptions()); },
                                 upload.files, upload.commands, targets, settings, {});
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_EightScalesEightJobsVsOne(benchmark::State &state)
{
    // Built once per process and reused by every run. Each of the eight simulators replies after
    // the 2 ms delay given on its command line.
    static DemoUpload upload;
    static std::vector<std::unique_ptr<BenchSimulator>> simulators;
    if (simulators.empty())
        for (int i = 0; i < kScales; ++i)
            simulators.push_back(std::make_unique<BenchSimulator>(QStringList{"--delay", "2"}));
    QVector<UploadTarget> targets;
    for (std::size_t i = 0; i < simulators.size(); ++i) {
        if (simulators[i]->Endpoint().isEmpty()) {
            state.SkipWithError("scalesim did not start");
            return;
        }
        // The targets are named "bench 0" to "bench 7", each with its simulator's endpoint.
        targets.append({-1, QStringLiteral("bench %1").arg(i), simulators[i]->Endpoint()});
    }
    if (!upload.built) {
        state.SkipWithError("images could not be built");
        return;
    }

    double oneJobSeconds = 0;
    double eightJobsSeconds = 0;
    std::vector<double> ratios;
    bool eightFirst = false;
    for (auto _ : state) {
        // The order flips before each iteration: eight jobs first in the first iteration, one job
        // first in the second, and so on.
        eightFirst = !eightFirst;
        bool servedOne = false;
        bool servedEight = false;
        double one = 0;
        double eight = 0;
        if (eightFirst) {
            eight = UploadSeconds(upload, targets, kScales, servedEight);
            one = UploadSeconds(upload, targets, 1, servedOne);
        } else {
            one = UploadSeconds(upload, targets, 1, servedOne);
            eight = UploadSeconds(upload, targets, kScales, servedEight);
        }
        if (!servedOne || !servedEight) {
            state.SkipWithError("upload failed");
            return;
        }
        // The reported iteration time is the eight-job upload.
        state.SetIterationTime(eight);
        // The speedup is the one-job time over the eight-job time; 160 ms against 25 ms gives 6.4.
        ratios.push_back(one / eight);
        oneJobSeconds += one;
        eightJobsSeconds += eight;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["jobs1_ms"] = 1000.0 * oneJobSeconds / iterations;
    state.counters["jobs8_ms"] = 1000.0 * eightJobsSeconds / iterations;
    std::sort(ratios.begin(), ratios.end());
    // The upper median. There is at least one ratio because the iteration count is fixed and any
    // failure returns before this line.
    state.counters["speedup_median"] = ratios[ratios.size() / 2];
}

} // namespace

BENCHMARK(BM_EightScalesEightJobsVsOne)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
