// The integrity check an open of a changed project runs (integrity_check,
// through Qt SQL as the window and the command line run it) on a project of
// 100,000 goods with long ingredients, against reading every Goods row once
// with the plain SQLite C API, on the same file in the same run.
#include "BenchMain.h"
#include "GoodsProject.h"
#include "project/ProjectIntegrity.h"
#include "project/ProjectNotesFolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
// Used both for the size of the generated project and for the row count a full read must return.
constexpr int kGoods = 100000;

// Every column of every Goods row, stepped through as text.
size_t ReadAllGoods(sqlite3 *db)
{
    // Returns 0 if the statement cannot be prepared, and the caller counts that as a failed read.
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, "select * from Goods", -1, &statement, nullptr) != SQLITE_OK)
        return 0;
    const int columns = sqlite3_column_count(statement);
    size_t rows = 0;
    size_t bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Asking for text makes SQLite convert integer and real values to text, so the byte
            // count at the next line is the text length of every column; the returned pointer
            // itself is unused.
            sqlite3_column_text(statement, c);
            bytes += size_t(sqlite3_column_bytes(statement, c));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    // Keeps the byte total live so the column calls are not optimised out of the loop.
    benchmark::DoNotOptimize(bytes);
    return rows;
}

void BM_QuickCheckVsGoodsRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    const QString made = MakeGoodsProject(path, kGoods, true);
    if (!made.isEmpty()) {
        state.SkipWithError(made.toUtf8().constData());
        return;
    }
    sqlite3 *plain = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr)
        != SQLITE_OK) {
        state.SkipWithError("sqlite3 could not open the project");
        // sqlite3_open_v2 can hand back a connection even when it fails, so it is closed here too.
        sqlite3_close(plain);
        return;
    }
    const QString connection = QStringLiteral("bench");
    {
        // The handle lives only inside this block, so no copy of the connection is alive when
        // removeDatabase runs after it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            state.SkipWithError("Qt SQL could not open the project");
        double checkSeconds = 0;
        double readSeconds = 0;
        for (auto _ : state) {
            if (!db.isOpen())
                break;
            auto start = Clock::now();
            const size_t rows = ReadAllGoods(plain);
            const double readTime = std::chrono::duration<double>(Clock::now() - start).count();

            start = Clock::now();
            // Only this call sets the iteration time; the plain read is timed in the same pass
            // only to give the ratio.
            const QString problem = CheckProjectIntegrity(db);
            const double checkTime = std::chrono::duration<double>(Clock::now() - start).count();
            // A full read must return exactly kGoods rows; a failed prepare returns 0 and lands
            // here.
            if (!problem.isEmpty() || rows != size_t(kGoods)) {
                state.SkipWithError("the check or the read failed");
                break;
            }
            state.SetIterationTime(checkTime);
            checkSeconds += checkTime;
            readSeconds += readTime;
        }
        // The sums are positive only if at least one iteration finished, which also keeps the
        // divisions away from zero. For example, 300 ms of check against 100 ms of read gives a
        // ratio of 3.
        if (readSeconds > 0) {
            const double iterations = double(state.iterations());
            state.counters["check_ms"] = 1000.0 * checkSeconds / iterations;
            state.counters["goods_read_ms"] = 1000.0 * readSeconds / iterations;
            state.counters["ratio"] = checkSeconds / readSeconds;
            // Size in decimal megabytes (1e6 bytes), so the cost of the check can be set against
            // the file's size.
            state.counters["file_mb"] = double(QFileInfo(path).size()) / 1e6;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    sqlite3_close(plain);
}

// Telling that the file is the one that passed, unchanged: stat, the first
// page, the notes. Floor: fstat and a read of the first page with the plain
// C library, the least any such test reads. The same 100,000-goods file.
void BM_RememberedCheckVsFirstPageRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Data.mdb"));
    const QString made = MakeGoodsProject(path, kGoods, true);
    if (!made.isEmpty()) {
        state.SkipWithError(made.toUtf8().constData());
        return;
    }
    // The notes of passed files go into the temporary folder, not the user's; the setting is
    // cleared again at the end.
    SetProjectNotesFolder(dir.path());
    const QString connection = QStringLiteral("remembered");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        bool checked = false;
        const auto firstStart = Clock::now();
        // The first check on a fresh notes folder must read the file whole and report that it did
        // (checked true); this is timed once, outside the loop.
        if (!db.open() || !CheckProjectIntegrityOnce(db, &checked).isEmpty() || !checked)
            state.SkipWithError("the first check failed");
        const double firstCheck = std::chrono::duration<double>(Clock::now() - firstStart).count();
        const QByteArray file = QFile::encodeName(path);
        // The floor reads this many bytes from offset 0, standing for the first page.
        char page[4096];
        double onceSeconds = 0;
        double floorSeconds = 0;
        for (auto _ : state) {
            if (!db.isOpen())
                break;
            auto start = Clock::now();
            const int fd = open(file.constData(), O_RDONLY | O_CLOEXEC);
            struct stat status
            {
            };
            const bool read = fd >= 0 && fstat(fd, &status) == 0
                              && pread(fd, page, sizeof(page), 0) == sizeof(page);
            if (fd >= 0)
                close(fd);
            benchmark::DoNotOptimize(page);
            const double floorTime = std::chrono::duration<double>(Clock::now() - start).count();

            start = Clock::now();
            const QString problem = CheckProjectIntegrityOnce(db, &checked);
            const double onceTime = std::chrono::duration<double>(Clock::now() - start).count();
            // On every repeat the check must find the pass noted and leave checked false; true
            // means it read the file whole again.
            if (!problem.isEmpty() || checked || !read) {
                state.SkipWithError("the file was read whole again");
                break;
            }
            // Only the remembered check sets the iteration time; the fstat and first-page read
            // serve as the baseline for the ratio.
            state.SetIterationTime(onceTime);
            onceSeconds += onceTime;
            floorSeconds += floorTime;
        }
        if (floorSeconds > 0) {
            const double iterations = double(state.iterations());
            state.counters["first_check_ms"] = 1000.0 * firstCheck;
            state.counters["remembered_ms"] = 1000.0 * onceSeconds / iterations;
            state.counters["first_page_ms"] = 1000.0 * floorSeconds / iterations;
            state.counters["ratio"] = onceSeconds / floorSeconds;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // Clears the notes folder so later code does not write notes into the deleted temporary
    // folder.
    SetProjectNotesFolder(QString());
}

} // namespace

BENCHMARK(BM_RememberedCheckVsFirstPageRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QuickCheckVsGoodsRead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
