// Building every scale data image for a project of 20,000 goods (reading the
// rows, then the builders), against a baseline of reading the
// same columns of the same rows into memory with the plain SQLite C API.
// Two projects: short ingredients, where every good fits the goods image, and
// long ones, where the image fills after some thousand goods (the reading
// still covers all 20,000). Also the streamed build against reading only the
// goods that fit, and its peak memory at 20,000 and at 100,000 goods.
// Last, `lumora-cli images` itself, process and all, at 10,000, 100,000 and
// 1,000,000 goods without the PLU index: how its time and peak memory grow
// with the file.

#include "BenchMain.h"
#include "GoodsProject.h"
#include "app/ScaleLanguage.h"
#include "labels/AnsiCodePage.h"
#include "project/ProjectSchema.h"
#include "upload/ScaleImageReader.h"
#include "upload/ScaleImages.h"

using ScaleImageReader::GoodsColumnList;

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kGoods = 20000;

struct Text
{
    std::string value;
    bool null = true;
};

// One row as the plain C API reads it: every column as text or integer.
struct PlainRow
{
    std::vector<Text> texts;
    std::vector<sqlite3_int64> integers;
};

// Reads every row of one query: integer columns as integers, others as text.
size_t ReadPlain(sqlite3 *db, const char *sql, std::vector<PlainRow> &rows)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        return 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        PlainRow row;
        row.texts.resize(size_t(columns));
        row.integers.resize(size_t(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                row.integers[size_t(c)] = sqlite3_column_int64(statement, c);
                break;
            case SQLITE_NULL:
                break;
            default: {
                const auto *text =
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, c));
                row.texts[size_t(c)] = {
                    std::string(text, size_t(sqlite3_column_bytes(statement, c))), false};
            }
            }
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(statement);
    return rows.size();
}

// The tables the images read, through the plain C API; goodsSql picks the goods rows
// (the codes are those of the goods on keys).
size_t ReadAllPlain(sqlite3 *db, const std::string &goodsSql)
{
    size_t total = 0;
    const std::string templates = "select FormatNumber, PrintDirection, ValueCode, X, Y, Height, "
                                  "Width, Scale, BarcodePrefix, Value from ";
    for (const std::string &sql :
         {goodsSql, templates + "MainTemplates", templates + "TotalTemplates",
          std::string("select Name, Value from Settings"),
          std::string("select Key, GoodsID from Keypad"),
          std::string("select ID, Code from Goods where ID in (select GoodsID from Keypad)")}) {
        std::vector<PlainRow> rows;
        total += ReadPlain(db, sql.c_str(), rows);
        benchmark::DoNotOptimize(rows.data());
    }
    return total;
}

std::string GoodsSql()
{
    return "select " + GoodsColumnList().toStdString() + " from Goods";
}

// The index the window adds to every project it opens (and the command line
// to every project it opens for writing).
QString AddPluIndex(const QString &path)
{
    const QString connection = QStringLiteral("index");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open() || !EnsureGoodsPluIndex(db, &error))
            error = QStringLiteral("cannot index the project: ") + error;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return error;
}

// A generated project opened twice, read-only: through Qt SQL for the build
// and through the plain C API for the baseline. pluIndex: as the project is
// once the program has opened it; without, as generated.
class BenchProject
{
public:
    BenchProject(int goods, bool longIngredients, const QString &connection, bool pluIndex = true)
        : m_connection(connection)
    {
        const QString path = m_dir.filePath(QStringLiteral("Data.mdb"));
        m_error = MakeGoodsProject(path, goods, longIngredients);
        if (m_error.isEmpty() && pluIndex)
            m_error = AddPluIndex(path);
        if (!m_error.isEmpty())
            return;
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_plain, SQLITE_OPEN_READONLY, nullptr)
            != SQLITE_OK) {
            m_error = QStringLiteral("sqlite3 could not open the project");
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            m_error = QStringLiteral("Qt SQL could not open the project");
    }
    ~BenchProject()
    {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
        sqlite3_close(m_plain);
    }

    // Empty when both connections are open.
    QString Error() const { return m_error; }
    QSqlDatabase Database() const { return QSqlDatabase::database(m_connection, false); }
    QString Path() const { return m_dir.filePath(QStringLiteral("Data.mdb")); }
    sqlite3 *Plain() const { return m_plain; }

private:
    QTemporaryDir m_dir;
    QString m_connection;
    QString m_error;
    sqlite3 *m_plain = nullptr;
};

void BM_BuildAllImagesVsSqliteRead(benchmark::State &state)
{
    // Long ingredients: the goods image fills after a few thousand goods;
    // short ones: all 20,000 goods fit.
    const BenchProject project(kGoods, state.range(0) != 0, QStringLiteral("bench"));
    if (!project.Error().isEmpty()) {
        state.SkipWithError(project.Error().toUtf8().constData());
        return;
    }
    {
        const QSqlDatabase db = project.Database();
        const ScaleCharTable table;
        const AnsiCodePage hostCodePage = AnsiCodePage::Windows1251();
        ScaleImages images;
        double buildSeconds = 0;
        double readSeconds = 0;
        int goodsWritten = 0;
        for (auto _ : state) {
            auto start = Clock::now();
            const size_t plainRows = ReadAllPlain(project.Plain(), GoodsSql());
            const double readTime = std::chrono::duration<double>(Clock::now() - start).count();

            start = Clock::now();
            ScaleImageInputs inputs;
            QString error;
            if (!ScaleImageReader::ReadAllGoods(db, inputs.goods, &error)
                || !ScaleImageReader::ReadProjectParts(db, inputs, &error)) {
                state.SkipWithError(error.toUtf8().constData());
                break;
            }
            inputs.buildTime = QDateTime::currentDateTime();
            const ScaleImagesBuildResult result =
                BuildAllImages(inputs, table, hostCodePage, images);
            const double buildTime = std::chrono::duration<double>(Clock::now() - start).count();
            if (!result.Ok() || plainRows < size_t(kGoods)) {
                state.SkipWithError("build or read failed");
                break;
            }
            goodsWritten = result.goodsWritten;
            state.SetIterationTime(buildTime);
            buildSeconds += buildTime;
            readSeconds += readTime;
        }
        if (readSeconds > 0) {
            const double iterations = double(state.iterations());
            state.counters["build_ms"] = 1000.0 * buildSeconds / iterations;
            state.counters["sqlite_read_ms"] = 1000.0 * readSeconds / iterations;
            state.counters["ratio"] = buildSeconds / readSeconds;
            state.counters["goods"] = goodsWritten;
            state.counters["image01_bytes"] = images.Image(ScaleImageId::Goods).Count();
        }
    }
}

struct StreamedBuild
{
    int goodsWritten = 0;
    int rowsFetched = 0;
};

// Every image built the way `lumora-cli images` builds them: goods read one
// row at a time, stopping at a full goods image. error is set on failure.
StreamedBuild BuildStreamed(const QSqlDatabase &db, const ScaleCharTable &table,
                            const AnsiCodePage &hostCodePage, ScaleImages &images, QString *error)
{
    ScaleImageInputs inputs;
    ScaleImageReader::GoodsReader goods;
    if (!goods.OpenAll(db, error) || !ScaleImageReader::ReadProjectParts(db, inputs, error))
        return {};
    inputs.buildTime = QDateTime::currentDateTime();
    const ScaleImagesBuildResult result =
        BuildAllImages(inputs, goods, table, hostCodePage, images);
    if (!result.Ok() || !goods.Error().isEmpty()) {
        *error = goods.Error().isEmpty() ? QStringLiteral("build failed") : goods.Error();
        return {};
    }
    return {result.goodsWritten, goods.RowsFetched()};
}

// The build as `lumora-cli images` runs it (goods read one row at a time,
// stopping at a full goods image) against the floor: the plain C API reading
// only the goods rows that fit plus the other tables. Long ingredients, so
// the image fills after a few thousand goods whatever the catalogue's size.
// Second argument: the project has the index on Goods(PLU) (as after the
// program opened it), or not (as generated); neither is read past the goods
// that fit (no count of the goods left out).
void BM_StreamedImagesVsFitFloor(benchmark::State &state)
{
    const int goodsInProject = int(state.range(0));
    const BenchProject project(goodsInProject, true, QStringLiteral("streamed"),
                               state.range(1) != 0);
    if (!project.Error().isEmpty()) {
        state.SkipWithError(project.Error().toUtf8().constData());
        return;
    }
    {
        const QSqlDatabase db = project.Database();
        const ScaleCharTable table;
        const AnsiCodePage hostCodePage = AnsiCodePage::Windows1251();
        ScaleImages images;
        double buildSeconds = 0;
        double floorSeconds = 0;
        int goodsWritten = 0;
        int rowsFetched = 0;
        for (auto _ : state) {
            auto start = Clock::now();
            QString error;
            const StreamedBuild build = BuildStreamed(db, table, hostCodePage, images, &error);
            const double buildTime = std::chrono::duration<double>(Clock::now() - start).count();
            if (!error.isEmpty()) {
                state.SkipWithError(error.toUtf8().constData());
                break;
            }
            goodsWritten = build.goodsWritten;
            rowsFetched = build.rowsFetched;

            start = Clock::now();
            const size_t plainRows =
                ReadAllPlain(project.Plain(), GoodsSql() + " limit " + std::to_string(rowsFetched));
            const double floorTime = std::chrono::duration<double>(Clock::now() - start).count();
            if (plainRows < size_t(rowsFetched)) {
                state.SkipWithError("plain read failed");
                break;
            }
            state.SetIterationTime(buildTime);
            buildSeconds += buildTime;
            floorSeconds += floorTime;
        }
        if (floorSeconds > 0) {
            const double iterations = double(state.iterations());
            state.counters["build_ms"] = 1000.0 * buildSeconds / iterations;
            state.counters["floor_ms"] = 1000.0 * floorSeconds / iterations;
            state.counters["ratio"] = buildSeconds / floorSeconds;
            state.counters["goods"] = goodsWritten;
            state.counters["rows_read"] = rowsFetched;
        }
    }
}

const char kPeakChild[] = "--peak-rss-child";

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// In a process of its own: opens the project, builds every image streamed,
// prints the peak resident memory (KB) after opening and after the build.
int PeakRssChild(const QString &path)
{
    long opened = 0;
    QString error;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("child"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            return 1;
        const ScaleCharTable table;
        ScaleImages images;
        opened = PeakRssKb();
        BuildStreamed(db, table, AnsiCodePage::Windows1251(), images, &error);
    }
    if (!error.isEmpty())
        return 1;
    std::printf("%ld %ld\n", opened, PeakRssKb());
    return 0;
}

struct ChildPeak
{
    double openedMb = 0;
    double builtMb = 0;
};

bool RunPeakChild(const QString &path, ChildPeak &peak)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kPeakChild), path});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        return false;
    peak = {fields[0].toDouble() / 1024, fields[1].toDouble() / 1024};
    return peak.builtMb > 0;
}

// Peak memory of the streamed build, each in a fresh process, for 20,000 and
// for 100,000 goods with long ingredients (the same goods fit in both).
// ratio: peak at 100,000 / peak at 20,000; flat means close to 1.
void BM_StreamedPeakMemory(benchmark::State &state)
{
    const BenchProject small(20000, true, QStringLiteral("peak-small"));
    const BenchProject large(100000, true, QStringLiteral("peak-large"));
    if (!small.Error().isEmpty() || !large.Error().isEmpty()) {
        state.SkipWithError("project generation failed");
        return;
    }
    std::vector<double> smallPeaks, largePeaks, smallRises, largeRises;
    for (auto _ : state) {
        ChildPeak smallPeak, largePeak;
        if (!RunPeakChild(small.Path(), smallPeak) || !RunPeakChild(large.Path(), largePeak)) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        smallPeaks.push_back(smallPeak.builtMb);
        largePeaks.push_back(largePeak.builtMb);
        smallRises.push_back(smallPeak.builtMb - smallPeak.openedMb);
        largeRises.push_back(largePeak.builtMb - largePeak.openedMb);
    }
    if (smallPeaks.empty())
        return;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    state.counters["peak_20k_mb"] = median(smallPeaks);
    state.counters["peak_100k_mb"] = median(largePeaks);
    state.counters["build_rise_20k_mb"] = median(smallRises);
    state.counters["build_rise_100k_mb"] = median(largeRises);
    state.counters["ratio"] = median(largePeaks) / median(smallPeaks);
}

// A generated project kept in the build's cache folder (not in git): made
// once, with long ingredients and without the PLU index, then reused by every
// run. Empty on failure.
QString CachedProject(int goods)
{
    const QDir cache(QStringLiteral(BENCH_CACHE_DIR));
    if (!QDir().mkpath(cache.path()))
        return {};
    const QString path = cache.filePath(QStringLiteral("goods-%1-long.mdb").arg(goods));
    if (QFileInfo::exists(path))
        return path;
    // Made under another name and renamed: a run cut short leaves no half project.
    const QString making = path + QStringLiteral(".making");
    QFile::remove(making);
    if (!MakeGoodsProject(making, goods, true).isEmpty()
        || std::rename(QFile::encodeName(making).constData(), QFile::encodeName(path).constData())
               != 0)
        return {};
    return path;
}

struct ProcessRun
{
    double seconds = 0;
    double peakMb = 0;
    bool ok = false;
};

// `lumora-cli images PROJECT OUT` as a user runs it, with the data folder
// under dataHome (where the files that passed the check are noted): wall
// time and the process's peak resident memory.
ProcessRun RunImagesCommand(const QString &project, const QString &out, const QString &dataHome)
{
    const QByteArray projectPath = QFile::encodeName(project);
    const QByteArray outPath = QFile::encodeName(out);
    const QByteArray home = QFile::encodeName(dataHome);
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("XDG_DATA_HOME", home.constData(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(LUMORA_CLI_PATH, "lumora-cli", "images", projectPath.constData(), outPath.constData(),
              "--time", "2024-03-05T14:07:09", static_cast<char *>(nullptr));
        _exit(127);
    }
    ProcessRun run;
    if (child < 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The command at 10,000, 100,000 and 1,000,000 goods (long ingredients: the
// goods image is full after a few thousand in each), the open and the
// integrity check included. The first run of each file reads it whole for
// the check (first_*_ms); the timed runs find it noted as passed, unchanged.
// Each iteration runs the three in turn; the ratios are medians of the
// per-iteration ratios. Goals: time and memory flat with the file (time
// ratios at most 1.5, memory ratios at most 1.1).
void BM_ImagesCommandScaling(benchmark::State &state)
{
    const int sizes[] = {10000, 100000, 1000000};
    QString projects[3];
    for (int i = 0; i < 3; ++i) {
        projects[i] = CachedProject(sizes[i]);
        if (projects[i].isEmpty()) {
            state.SkipWithError("project generation failed");
            return;
        }
    }
    QTemporaryDir work;
    const QString dataHome = work.filePath(QStringLiteral("data"));
    const QString out = work.filePath(QStringLiteral("out"));
    if (!QDir().mkpath(dataHome + QStringLiteral("/Tarvik/LumoraDesignIntegration"))) {
        state.SkipWithError("no data folder");
        return;
    }
    ProcessRun first[3];
    for (int i = 0; i < 3; ++i) {
        first[i] = RunImagesCommand(projects[i], out, dataHome);
        if (!first[i].ok) {
            state.SkipWithError("lumora-cli images failed");
            return;
        }
    }
    std::vector<double> ms[3], peak[3], timeRatio[2], peakRatio[2];
    int turn = 0;
    for (auto _ : state) {
        ProcessRun runs[3];
        for (int k = 0; k < 3; ++k) {
            const int i = (turn + k) % 3; // each size goes first in turn
            runs[i] = RunImagesCommand(projects[i], out, dataHome);
            if (!runs[i].ok) {
                state.SkipWithError("lumora-cli images failed");
                return;
            }
        }
        ++turn;
        for (int i = 0; i < 3; ++i) {
            ms[i].push_back(1000.0 * runs[i].seconds);
            peak[i].push_back(runs[i].peakMb);
        }
        for (int i = 0; i < 2; ++i) {
            timeRatio[i].push_back(runs[i + 1].seconds / runs[i].seconds);
            peakRatio[i].push_back(runs[i + 1].peakMb / runs[i].peakMb);
        }
        state.SetIterationTime(runs[2].seconds);
    }
    const char *names[] = {"10k", "100k", "1M"};
    for (int i = 0; i < 3; ++i) {
        state.counters[std::string("first_") + names[i] + "_ms"] = 1000.0 * first[i].seconds;
        state.counters[std::string("ms_") + names[i]] = Median(ms[i]);
        state.counters[std::string("peak_mb_") + names[i]] = Median(peak[i]);
    }
    state.counters["ratio_100k_10k"] = Median(timeRatio[0]);
    state.counters["ratio_1M_100k"] = Median(timeRatio[1]);
    state.counters["peak_ratio_100k_10k"] = Median(peakRatio[0]);
    state.counters["peak_ratio_1M_100k"] = Median(peakRatio[1]);
}

} // namespace

BENCHMARK(BM_ImagesCommandScaling)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_StreamedPeakMemory)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_StreamedImagesVsFitFloor)
    ->ArgNames({"goods", "plu_index"})
    ->ArgsProduct({{20000, 100000}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

BENCHMARK(BM_BuildAllImagesVsSqliteRead)
    ->ArgName("long_ingredients")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kPeakChild) == 0)
        return PeakRssChild(QString::fromLocal8Bit(argv[2]));
    return RunBenchmarks(argc, argv);
}
