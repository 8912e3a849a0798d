// Importing a spreadsheet of 50,000 goods into a project, against the least
// any importer must do: inflate the same sheet, walk its XML, and insert as
// many rows with the plain SQLite C API in one transaction.
#include "BenchMain.h"
#include "ImportBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>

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

// The baseline's first half: the sheet inflated and every XML token visited.
qint64 WalkSheetXml()
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(g_sheet).constData(), ZIP_RDONLY, &code);
    if (!archive)
        std::abort();
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_stat(archive, "xl/worksheets/sheet1.xml", 0, &stat);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    zip_file_t *file = zip_fopen(archive, "xl/worksheets/sheet1.xml", 0);
    if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
        std::abort();
    zip_fclose(file);
    zip_discard(archive);
    QXmlStreamReader xml(bytes);
    qint64 tokens = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        ++tokens;
    }
    return tokens;
}

// Its second half: 50,000 goods inserted in one transaction.
void BindPlain(sqlite3_stmt *insert, int plu)
{
    const QByteArray name = Name(plu).toUtf8();
    const QByteArray ingredients = Ingredients(plu).toUtf8();
    const QByteArray code = QByteArray::number(plu);
    sqlite3_bind_text(insert, 3, code.constData(), int(code.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, ingredients.constData(), int(ingredients.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 7, ingredients.constData(), int(ingredients.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 8, "100,25", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 9, "5", -1, SQLITE_STATIC);
}

void BM_ImportSpreadsheet(benchmark::State &state)
{
    ImportBench::TimeImport(state, g_project, g_sheet, kGoods, [] {
        benchmark::DoNotOptimize(WalkSheetXml());
        ImportBench::InsertPlain(g_baselineProject, kGoods, BindPlain);
    });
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
    if (!ImportBench::WriteProjects(g_project, g_baselineProject))
        return 1;
    MakeSheet();
    return RunBenchmarks(argc, argv);
}
