// Importing a spreadsheet of 50,000 goods into a project, against the least
// any importer must do: inflate the same sheet, walk its XML, and insert as
// many rows with the plain SQLite C API in one transaction.
#include "BenchMain.h"
#include "ImportBench.h"
#include "goods/SheetReader.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <expat.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kGoods = 50000;

// Points at the temporary directory owned by main, which lives until RunBenchmarks returns.
QTemporaryDir *g_dir = nullptr;
QString g_sheet;
QString g_project;
QString g_baselineProject;

// The commas in the name need no quoting, because cells in a spreadsheet carry no delimiter.
QString Name(int plu)
{
    return QStringLiteral("Товар номер %1 весовой, упаковка %2").arg(plu).arg(plu % 17);
}

QString Ingredients(int plu)
{
    // The '|' is kept in the stored ingredients and replaced by a space in the visible ones.
    return QStringLiteral("молоко, соль, закваска %1|хранить при +4").arg(plu % 101);
}

// The expected texts of each good, indexed plu-1 and filled while the sheet is written, so the
// baseline binds bytes that are already made.
std::vector<ImportBench::PlainGood> g_rows;

// Writes titles in row 0 and goods in rows 1 to kGoods. The file exists only after workbook_close,
// and a failure there aborts the whole run.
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
        // The price is stored as a number, 100 + plu%900 + 0.25; plu 1234 gives 434.25, which the
        // expected row holds as the text "434,25".
        worksheet_write_number(sheet, lxw_row_t(plu), 3, 100 + plu % 900 + 0.25, nullptr);
        worksheet_write_number(sheet, lxw_row_t(plu), 4, plu % 30, nullptr);
        // Both template numbers cycle through 1 to 5.
        worksheet_write_number(sheet, lxw_row_t(plu), 5, 1 + plu % 5, nullptr);
        worksheet_write_number(sheet, lxw_row_t(plu), 6, 1 + plu % 5, nullptr);
        QString visibleIngredients = Ingredients(plu);
        visibleIngredients.replace(QLatin1Char('|'), QLatin1Char(' '));
        // The name contains no '|', so its visible form is the name itself.
        g_rows.push_back({QByteArray::number(plu), Name(plu).toUtf8(), Name(plu).toUtf8(),
                          Ingredients(plu).toUtf8(), visibleIngredients.toUtf8(),
                          QByteArray::number(100 + plu % 900) + ",25",
                          QByteArray::number(plu % 30)});
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::abort();
}

// The baseline's first half: the sheet and its shared strings inflated in
// pieces and every XML token visited by expat.
qint64 WalkXml(zip_t *archive, const char *part)
{
    // A part missing from the archive aborts the run.
    zip_file_t *file = zip_fopen(archive, part, 0);
    if (!file)
        std::abort();
    // Each start tag, end tag and character-data callback adds one to the count. The count is
    // returned so the caller can keep the walk observable.
    XML_Parser parser = XML_ParserCreate(nullptr);
    qint64 tokens = 0;
    XML_SetUserData(parser, &tokens);
    XML_SetElementHandler(
        parser, [](void *data, const char *, const char **) { ++*static_cast<qint64 *>(data); },
        [](void *data, const char *) { ++*static_cast<qint64 *>(data); });
    XML_SetCharacterDataHandler(
        parser, [](void *data, const char *, int) { ++*static_cast<qint64 *>(data); });
    // Inflates and parses 64 KiB at a time. The final empty call with isFinal set makes expat
    // report any document left unclosed.
    char piece[64 * 1024];
    zip_int64_t got = 0;
    while ((got = zip_fread(file, piece, sizeof piece)) > 0) {
        if (XML_Parse(parser, piece, int(got), XML_FALSE) != XML_STATUS_OK)
            std::abort();
    }
    // A negative read count is a decompression error.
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
    // The sheet's string cells refer into the shared strings, so both parts are inflated and
    // walked.
    const qint64 tokens =
        WalkXml(archive, "xl/sharedStrings.xml") + WalkXml(archive, "xl/worksheets/sheet1.xml");
    zip_discard(archive);
    return tokens;
}

// Its second half: the same rows inserted in one transaction.
void BindPlain(sqlite3_stmt *insert, int plu)
{
    ImportBench::BindPlainGood(insert, g_rows[std::size_t(plu - 1)]);
}

void BM_ImportSpreadsheet(benchmark::State &state)
{
    // The baseline runs before the import in every iteration, on its own project file.
    ImportBench::TimeImport(state, g_project, g_sheet, kGoods, [] {
        benchmark::DoNotOptimize(WalkSheetXml());
        ImportBench::InsertPlain(g_baselineProject, kGoods, BindPlain);
    });
}
BENCHMARK(BM_ImportSpreadsheet)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reading alone (the sheet's cells as texts) against the walk alone.
void BM_ReadSpreadsheet(benchmark::State &state)
{
    // Milliseconds are summed over iterations and divided by the iteration count at the end.
    double readMs = 0, walkMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(WalkSheetXml());
        walkMs += double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        // Only the row count is kept observable, which is enough to stop the read from being
        // dropped.
        benchmark::DoNotOptimize(ReadSheet(g_sheet).sheet.rowCount);
        readMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["read_ms"] = readMs / n;
    state.counters["walk_ms"] = walkMs / n;
    // Above 1 means reading the cells costs more than merely walking the XML.
    state.counters["ratio_read_to_walk"] = readMs / walkMs;
}
BENCHMARK(BM_ReadSpreadsheet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The directory lives on main's stack until RunBenchmarks returns, so every path stays valid
    // for all benchmarks.
    QTemporaryDir dir;
    g_dir = &dir;
    g_sheet = dir.filePath(QStringLiteral("goods.xlsx"));
    g_project = dir.filePath(QStringLiteral("project.mdb"));
    g_baselineProject = dir.filePath(QStringLiteral("baseline.mdb"));
    // WriteProjects has already printed the reason when it fails.
    if (!ImportBench::WriteProjects(g_project, g_baselineProject))
        return 1;
    MakeSheet();
    return RunBenchmarks(argc, argv);
}
