/*
 * Supplies what the goods import benchmarks share: two writable copies of the empty project image,
 * a baseline insert through the SQLite C API, and a loop that times the baseline and then the
 * import in every iteration. TimeImport keeps one Qt connection named "bench" open on the import's
 * project for the whole run. InsertPlain opens and closes its own handle on the baseline's project
 * in each call, so the two never write the same file. Wall and processor times are summed
 * separately and reported as per-iteration means and ratios.
 */
#include "ImportBench.h"

#include "goods/GoodsImport.h"
#include "project/ProjectImages.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// The process's processor time: steadier than the wall clock on a busy machine.
double CpuMs()
{
    // Counts the CPU time of all threads in the process. For example, 2 s and 500,000,000 ns give
    // 2500 ms.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

namespace ImportBench {

bool WriteProjects(const QString &project, const QString &baselineProject)
{
    QString error;
    if (!WriteStoredImage(EmptyProjectImageName(2), project, &error)
        || !WriteStoredImage(EmptyProjectImageName(2), baselineProject, &error)) {
        std::fprintf(stderr, "cannot write the projects: %s\n", qPrintable(error));
        return false;
    }
    // Both copies get owner read and write, so the import and the baseline can open them for
    // writing.
    QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(baselineProject, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

void InsertPlain(const QString &baselineProject, int count,
                 const std::function<void(sqlite3_stmt *, int plu)> &bind)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(baselineProject).constData(), &db) != SQLITE_OK)
        std::abort();
    // Clearing Goods inside the same transaction makes every call insert into an empty table, so
    // IDs 1 to count never collide with an earlier iteration.
    sqlite3_exec(db, "begin; delete from Goods;", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    // Parameters 1 and 2 are bound below, both to the plu, and 3 to 9 by the callback. Parameters
    // 10 and 11 are the label format numbers, while alignment and prefix are fixed at 0 in the
    // text.
    sqlite3_prepare_v2(db,
                       "insert into Goods (ID, PLU, Code, Name, VisibleName, Ingredients, "
                       "VisibleIngredients, Price, ShelfLife, NameTextAlignmentID, BarcodePrefix, "
                       "MainLabelFormatNumber, TotalLabelFormatNumber) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)",
                       -1, &insert, nullptr);
    for (int plu = 1; plu <= count; ++plu) {
        sqlite3_bind_int(insert, 1, plu);
        sqlite3_bind_int(insert, 2, plu);
        bind(insert, plu);
        sqlite3_bind_int(insert, 10, 9);
        sqlite3_bind_int(insert, 11, 24);
        // Any failed insert aborts the run. reset lets the statement step again, and its bindings
        // stay until they are overwritten.
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Everything since begin is made durable in this one commit, so the baseline pays for a single
    // transaction.
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_close(db);
}

namespace {

// SQLITE_STATIC means SQLite does not copy the bytes, so they must stay unchanged until the step
// has finished. The prepared rows live in global vectors for the whole run.
void BindBytes(sqlite3_stmt *insert, int index, const QByteArray &bytes)
{
    sqlite3_bind_text(insert, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

} // namespace

void BindPlainGood(sqlite3_stmt *insert, const PlainGood &good)
{
    BindBytes(insert, 3, good.code);
    BindBytes(insert, 4, good.name);
    BindBytes(insert, 5, good.visibleName);
    BindBytes(insert, 6, good.ingredients);
    BindBytes(insert, 7, good.visibleIngredients);
    BindBytes(insert, 8, good.price);
    BindBytes(insert, 9, good.shelfLife);
}

void TimeImport(benchmark::State &state, const QString &project, const QString &file, int count,
                const std::function<void()> &baseline)
{
    // The fixed connection name allows only one TimeImport at a time.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(project);
    if (!db.open())
        std::abort();
    double importMs = 0, baselineMs = 0, importCpu = 0, baselineCpu = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        double cpu = CpuMs();
        // The baseline comes first, and both clocks restart before each half so neither half
        // counts the other.
        baseline();
        baselineMs += double(timer.nsecsElapsed()) / 1e6;
        baselineCpu += CpuMs() - cpu;

        timer.start();
        cpu = CpuMs();
        // The import is called with 40, which the header gives as millimetres.
        const GoodsImportResult result = ImportGoodsFromSpreadsheet(db, file, 40);
        importMs += double(timer.nsecsElapsed()) / 1e6;
        importCpu += CpuMs() - cpu;
        // An import that fails or brings any other number of goods aborts the run.
        if (!result.ok || result.goodsCount != count) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message));
            std::abort();
        }
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = importMs / n;
    state.counters["baseline_ms"] = baselineMs / n;
    // Both sums cover the same iterations, so the ratio of sums equals the ratio of means.
    state.counters["ratio_import_to_baseline"] = importMs / baselineMs;
    state.counters["cpu_ratio"] = importCpu / baselineCpu;
    db.close();
}

} // namespace ImportBench
