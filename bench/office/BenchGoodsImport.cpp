// Importing a spreadsheet of 50,000 goods into a project, against the least
// any importer must do: inflate the same sheet, walk its XML, and insert as
// many rows with the plain SQLite C API in one transaction.
#include "BenchMain.h"
#include "goods/GoodsImport.h"
#include "goods/SheetReader.h"
#include "project/ProjectImages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <expat.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kGoods = 50000;

QTemporaryDir *g_dir = nullptr;
QString g_sheet;
QString g_project;
QString g_baselineProject;

QString Name(int plu)
{
    return QStringLiteral("Товар номер %1 весовой, упаковка %2").arg(plu).arg(plu % 17);
}

QString Ingredients(int plu)
{
    return QStringLiteral("молоко, соль, закваска %1|хранить при +4").arg(plu % 101);
}

void MakeSheet()
{
    lxw_workbook *book = workbook_new(QFile::encodeName(g_sheet).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const char *titles[] = {"PLU",           "Наименование", "Состав",  "Цена",
                            "Срок годности", "Основной",     "Итоговый"};
    for (int c = 0; c < 7; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), titles[c], nullptr);
    for (int plu = 1; plu <= kGoods; ++plu) {
        worksheet_write_number(sheet, lxw_row_t(plu), 0, plu, nullptr);
        worksheet_write_string(sheet, lxw_row_t(plu), 1, Name(plu).toUtf8().constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(plu), 2, Ingredients(plu).toUtf8().constData(),
                               nullptr);
        worksheet_write_number(sheet, lxw_row_t(plu), 3, 100 + plu % 900 + 0.25, nullptr);
        worksheet_write_number(sheet, lxw_row_t(plu), 4, plu % 30, nullptr);
        worksheet_write_number(sheet, lxw_row_t(plu), 5, 1 + plu % 5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(plu), 6, 1 + plu % 5, nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::abort();
}

// The baseline's first half: the sheet and its shared strings inflated in
// pieces and every XML token visited by expat.
qint64 WalkXml(zip_t *archive, const char *part)
{
    zip_file_t *file = zip_fopen(archive, part, 0);
    if (!file)
        std::abort();
    XML_Parser parser = XML_ParserCreate(nullptr);
    qint64 tokens = 0;
    XML_SetUserData(parser, &tokens);
    XML_SetElementHandler(
        parser, [](void *data, const char *, const char **) { ++*static_cast<qint64 *>(data); },
        [](void *data, const char *) { ++*static_cast<qint64 *>(data); });
    XML_SetCharacterDataHandler(
        parser, [](void *data, const char *, int) { ++*static_cast<qint64 *>(data); });
    char piece[64 * 1024];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, piece, sizeof piece)) > 0) {
        if (XML_Parse(parser, piece, int(got), XML_FALSE) != XML_STATUS_OK)
            std::abort();
    }
    if (got < 0 || XML_Parse(parser, nullptr, 0, XML_TRUE) != XML_STATUS_OK)
        std::abort();
    XML_ParserFree(parser);
    zip_fclose(file);
    return tokens;
}

qint64 WalkSheetXml()
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(g_sheet).constData(), ZIP_RDONLY, &code);
    if (!archive)
        std::abort();
    const qint64 tokens =
        WalkXml(archive, "xl/sharedStrings.xml") + WalkXml(archive, "xl/worksheets/sheet1.xml");
    zip_discard(archive);
    return tokens;
}

// The process's processor time: steadier than the wall clock on a busy machine.
double CpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Its second half: 50,000 goods inserted in one transaction.
void InsertPlain()
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(g_baselineProject).constData(), &db) != SQLITE_OK)
        std::abort();
    sqlite3_exec(db, "begin; delete from Goods;", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Goods (ID, PLU, Code, Name, VisibleName, Ingredients, "
                       "VisibleIngredients, Price, ShelfLife, NameTextAlignmentID, BarcodePrefix, "
                       "MainLabelFormatNumber, TotalLabelFormatNumber) "
                       "values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)",
                       -1, &insert, nullptr);
    for (int plu = 1; plu <= kGoods; ++plu) {
        const QByteArray name = Name(plu).toUtf8();
        const QByteArray ingredients = Ingredients(plu).toUtf8();
        const QByteArray code = QByteArray::number(plu);
        sqlite3_bind_int(insert, 1, plu);
        sqlite3_bind_int(insert, 2, plu);
        sqlite3_bind_text(insert, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, ingredients.constData(), int(ingredients.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 7, ingredients.constData(), int(ingredients.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 8, "100,25", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 9, "5", -1, SQLITE_STATIC);
        sqlite3_bind_int(insert, 10, 9);
        sqlite3_bind_int(insert, 11, 24);
        if (sqlite3_step(insert) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        std::abort();
    sqlite3_close(db);
}

void BM_ImportSpreadsheet(benchmark::State &state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(g_project);
    if (!db.open())
        std::abort();
    double importMs = 0, baselineMs = 0, walkMs = 0, readMs = 0;
    double importCpu = 0, baselineCpu = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        double cpu = CpuMs();
        benchmark::DoNotOptimize(WalkSheetXml());
        walkMs += double(timer.nsecsElapsed()) / 1e6;
        InsertPlain();
        baselineMs += double(timer.nsecsElapsed()) / 1e6;
        baselineCpu += CpuMs() - cpu;

        timer.start();
        cpu = CpuMs();
        const GoodsImportResult result = ImportGoodsFromSpreadsheet(db, g_sheet, 40);
        importMs += double(timer.nsecsElapsed()) / 1e6;
        importCpu += CpuMs() - cpu;
        // The reading alone, against the walk above.
        timer.start();
        benchmark::DoNotOptimize(ReadSheet(g_sheet).sheet.rowCount);
        readMs += double(timer.nsecsElapsed()) / 1e6;
        if (!result.ok || result.goodsCount != kGoods) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message));
            std::abort();
        }
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = importMs / n;
    state.counters["baseline_ms"] = baselineMs / n;
    state.counters["walk_ms"] = walkMs / n;
    state.counters["read_ms"] = readMs / n;
    state.counters["ratio_import_to_baseline"] = importMs / baselineMs;
    state.counters["cpu_ratio"] = importCpu / baselineCpu;
    db.close();
}
BENCHMARK(BM_ImportSpreadsheet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    g_sheet = dir.filePath(QStringLiteral("goods.xlsx"));
    g_project = dir.filePath(QStringLiteral("project.mdb"));
    g_baselineProject = dir.filePath(QStringLiteral("baseline.mdb"));
    QString error;
    if (!WriteStoredImage(EmptyProjectImageName(2), g_project, &error)
        || !WriteStoredImage(EmptyProjectImageName(2), g_baselineProject, &error)) {
        std::fprintf(stderr, "cannot write the projects: %s\n", qPrintable(error));
        return 1;
    }
    QFile::setPermissions(g_project, QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(g_baselineProject, QFile::ReadOwner | QFile::WriteOwner);
    MakeSheet();
    return RunBenchmarks(argc, argv);
}
