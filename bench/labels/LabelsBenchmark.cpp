// Drawing "Э-60/3" at 8 dots per mm for the test good with the font sheets
// already decoded (what a preview refresh costs), against the same drawing
// that decodes the ten sheets first (what it would cost without keeping them),
// both timed in each iteration of the same run.

#include "BenchMain.h"
#include "app/ScaleLanguage.h"
#include "labels/LabelGoodsReader.h"
#include "labels/LabelRenderer.h"
#include "labels/TemplateElements.h"
#include "project/ProjectImages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Label
{
    std::vector<TemplateRow> rows;
    LabelValueSources sources;
};

bool ReadLabel(Label &label, QString *error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    if (!WriteStoredImage(QStringLiteral("Base"), path, error))
        return false;
    bool read = false;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        read = db.open() && ReadTemplateElements(db, TemplateTable::Main, 3, 60, label.rows, error);
        label.sources.labelsPage = true;
        label.sources.sampleChecked = true;
        label.sources.sampleGood = ReadSampleGood(db);
        label.sources.shortNames = ReadFieldShortNames(db);
        label.sources.now = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return read && !label.rows.empty();
}

void BM_RenderLabelSheetsKeptVsDecoded(benchmark::State &state)
{
    Label label;
    QString error;
    if (!ReadLabel(label, &error)) {
        state.SkipWithError(qPrintable(QStringLiteral("cannot read the template: ") + error));
        return;
    }
    const QString folder =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Languages/419/"));
    const ScaleCharTable table;
    LabelRenderer kept(folder, table);
    QImage picture;
    if (!kept.DrawLabel(label.rows, 60, label.sources, picture, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::vector<double> keptTimes;
    std::vector<double> decodedTimes;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        kept.DrawLabel(label.rows, 60, label.sources, picture, &error);
        const Clock::time_point middle = Clock::now();
        LabelRenderer fresh(folder, table);
        fresh.DrawLabel(label.rows, 60, label.sources, picture, &error);
        const Clock::time_point end = Clock::now();
        benchmark::DoNotOptimize(picture);
        keptTimes.push_back(Milliseconds(middle - start));
        decodedTimes.push_back(Milliseconds(end - middle));
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    const double keptMs = Median(keptTimes);
    const double decodedMs = Median(decodedTimes);
    state.counters["kept_ms"] = keptMs;
    state.counters["decoded_ms"] = decodedMs;
    state.counters["decoded_over_kept"] = keptMs > 0 ? decodedMs / keptMs : 0.0;
}

} // namespace

BENCHMARK(BM_RenderLabelSheetsKeptVsDecoded)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
