// Drawing "Э-60/3" at 8 dots per mm for the test good with the font sheets
// already decoded (what a preview refresh costs), against the pixel floor: a
// white fill of the same picture plus the same glyph and bar blits, replayed
// from a trace of the drawing with plain loops over a bare pixel buffer. The
// same drawing that decodes the ten sheets first is timed too. All three run
// in each iteration of the same run.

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
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Converts a steady-clock span to fractional milliseconds, so draws well under a millisecond keep
// their precision.
double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Takes the samples by value, so sorting leaves the caller's vector in its recorded order. For an
// even count it returns the upper middle (four values give index 2), and for no values it returns
// 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// The template rows and the value sources the renderer reads, filled once before any timing
// starts.
struct Label
{
    std::vector<TemplateRow> rows;
    LabelValueSources sources;
};

// Writes the stored "Base" image to a temporary file and reads main template 3 at 60 from it,
// along with the sample good and the field short names. Returns true only when the read succeeded
// and gave at least one row. The temporary directory is deleted on return, so nothing kept in the
// label may depend on the file.
bool ReadLabel(Label &label, QString *error)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    if (!WriteStoredImage(QStringLiteral("Base"), path, error))
        return false;
    bool read = false;
    {
        // The handle lives in an inner scope so that it is destroyed before removeDatabase runs;
        // Qt warns when a connection is removed while a handle to it still exists.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        read = db.open() && ReadTemplateElements(db, TemplateTable::Main, 3, 60, label.rows, error);
        label.sources.labelsPage = true;
        label.sources.sampleChecked = true;
        label.sources.sampleGood = ReadSampleGood(db);
        label.sources.shortNames = ReadFieldShortNames(db);
        // A fixed moment keeps date and time fields the same in every draw, so the recorded trace
        // still matches later pictures.
        label.sources.now = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return read && !label.rows.empty();
}

// Format_RGB32 pixels seen as 32-bit words. AND-ing a glyph pixel into white copies it, and
// AND-ing anything into black leaves black.
constexpr quint32 kWhite = 0xFFFFFFFFu;
constexpr quint32 kBlack = 0xFF000000u;

// The least pixel work the drawing does: fill, then every blit of the trace.
void ReplayPixels(const CanvasTrace &trace, int width, int height, std::vector<quint32> &pixels)
{
    // The buffer is sized to width×height and whitened before any blit. When the capacity already
    // suffices, assign reuses it, so later iterations do not allocate.
    pixels.assign(std::size_t(width) * std::size_t(height), kWhite);
    for (const CanvasOperation &operation : trace) {
        const QRect &target = operation.target;
        // A QRect's bottom() is inclusive, so this loop covers exactly height() rows. Rows and
        // columns are not clipped, which means every target in the trace must lie inside the
        // picture.
        for (int y = target.top(); y <= target.bottom(); ++y) {
            quint32 *dest = pixels.data() + std::size_t(y) * std::size_t(width) + target.left();
            // An operation without a source image is a solid black bar. One with a source is a
            // glyph blit taken from that image.
            if (operation.source.isNull()) {
                std::fill(dest, dest + target.width(), kBlack);
                continue;
            }
            // The source row follows the target row. For example, sourceCorner.y 40, target.top
            // 100 and y 103 give source row 43.
            const int sourceY = operation.sourceCorner.y() + y - target.top();
            const quint32 *source =
                reinterpret_cast<const quint32 *>(operation.source.constScanLine(sourceY))
                + operation.sourceCorner.x();
            // The blit ANDs instead of copying: white source pixels keep what lies beneath, and
            // dark ones darken it, so overlapping glyphs combine.
            for (int x = 0; x < target.width(); ++x)
                dest[x] &= source[x];
        }
    }
}

// Compares row by row because a QImage row may be padded past width×4 bytes, while the buffer
// packs exactly width words per row. This needs a 32-bit picture, and the caller checks the format
// before calling.
bool SamePixels(const QImage &picture, const std::vector<quint32> &pixels)
{
    for (int y = 0; y < picture.height(); ++y) {
        if (std::memcmp(picture.constScanLine(y),
                        pixels.data() + std::size_t(y) * std::size_t(picture.width()),
                        std::size_t(picture.width()) * sizeof(quint32))
            != 0)
            return false;
    }
    return true;
}

// One untimed draw records the trace and proves that replaying it gives the same pixels. Each
// iteration then times the kept renderer, the replay and a fresh renderer in turn. Only the kept
// draw becomes the iteration time; all three go into counters as medians.
void BM_RenderLabelVsPixelFloor(benchmark::State &state)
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
    CanvasTrace trace;
    // The trace is attached for the first draw only and detached right after it, so timed draws
    // spend nothing on recording.
    kept.SetCanvasTrace(&trace);
    const bool drawn = kept.DrawLabel(label.rows, 60, label.sources, picture, &error);
    kept.SetCanvasTrace(nullptr);
    if (!drawn) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    std::vector<quint32> pixels;
    ReplayPixels(trace, picture.width(), picture.height(), pixels);
    if (picture.format() != QImage::Format_RGB32 || !SamePixels(picture, pixels)) {
        state.SkipWithError("the replayed blits do not give the drawn label");
        return;
    }
    std::vector<double> keptTimes;
    std::vector<double> floorTimes;
    std::vector<double> decodedTimes;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        kept.DrawLabel(label.rows, 60, label.sources, picture, &error);
        const Clock::time_point drawnAt = Clock::now();
        ReplayPixels(trace, picture.width(), picture.height(), pixels);
        const Clock::time_point replayedAt = Clock::now();
        // A new renderer starts with no decoded sheets. Its construction and draw both fall inside
        // the third span, so decoding is counted there.
        LabelRenderer fresh(folder, table);
        fresh.DrawLabel(label.rows, 60, label.sources, picture, &error);
        const Clock::time_point end = Clock::now();
        // Both results are kept observable so the draws and the replay cannot be optimised away.
        benchmark::DoNotOptimize(picture);
        benchmark::DoNotOptimize(pixels.data());
        keptTimes.push_back(Milliseconds(drawnAt - start));
        floorTimes.push_back(Milliseconds(replayedAt - drawnAt));
        decodedTimes.push_back(Milliseconds(end - replayedAt));
        // With manual time, the benchmark's own time column is the kept draw alone.
        state.SetIterationTime(std::chrono::duration<double>(drawnAt - start).count());
    }
    const double keptMs = Median(keptTimes);
    const double floorMs = Median(floorTimes);
    const double decodedMs = Median(decodedTimes);
    state.counters["blits"] = double(trace.size());
    state.counters["kept_ms"] = keptMs;
    state.counters["floor_ms"] = floorMs;
    // For example, kept 1.2 ms over floor 0.3 ms gives 4.0. The ratio is 0 when the floor median
    // is 0.
    state.counters["kept_over_floor"] = floorMs > 0 ? keptMs / floorMs : 0.0;
    state.counters["decoded_ms"] = decodedMs;
}

} // namespace

BENCHMARK(BM_RenderLabelVsPixelFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
