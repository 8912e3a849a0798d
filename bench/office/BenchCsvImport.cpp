// Importing a CSV file of 50,000 goods into a project, against the least any
// importer must do: read the same file, and insert the same 50,000 rows, made
// ready beforehand, with the plain SQLite C API in one transaction.
#include "BenchMain.h"
#include "goods/GoodsImport.h"
#include "project/ProjectImages.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kGoods = 50000;

QString g_csv;
QString g_project;
QString g_baselineProject;

// The texts of one good as they are stored, ready to bind.
struct PlainGood
{
    QByteArray code;
    QByteArray name;
    QByteArray visibleName;
    QByteArray ingredients;
    QByteArray visibleIngredients;
    QByteArray price;
    QByteArray shelfLife;
};
std::vector<PlainGood> g_rows;

QString Name(int plu)
{
    // Every tenth name needs quotes, as a till writes them.
    return plu % 10 == 0
               ? QStringLiteral("Сыр \"Маасдам\"; нарезка %1|весовой").arg(plu)
               : QStringLiteral("Товар номер %1 весовой|упаковка %2").arg(plu).arg(plu % 17);
}

QString Ingredients(int plu)
{
    return QStringLiteral("молоко, соль, закваска %1|хранить при +4").arg(plu % 101);
}

QByteArray Quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(';') && !bytes.contains('"'))
        return bytes;
    return '"' + bytes.replace("\"", "\"\"") + '"';
}

void MakeFile()
{
    QByteArray csv("\xEF\xBB\xBFPLU;Наименование;Состав;Цена;Срок годности;Шаблон основной "
                   "этикетки;Шаблон итоговой этикетки\r\n");
    for (int plu = 1; plu <= kGoods; ++plu) {
        const QByteArray price = QByteArray::number(100 + plu % 900) + ",25";
        const QByteArray days = QByteArray::number(plu % 30);
        csv += QByteArray::number(plu) + ';' + Quoted(Name(plu)) + ';' + Quoted(Ingredients(plu))
               + ';' + price + ';' + days + ";1;1\r\n";
        QString visibleName = Name(plu);
        QString visibleIngredients = Ingredients(plu);
        visibleName.replace(QLatin1Char('|'), QLatin1Char(' '));
        visibleIngredients.replace(QLatin1Char('|'), QLatin1Char(' '));
        g_rows.push_back({QByteArray::number(plu), Name(plu).toUtf8(), visibleName.toUtf8(),
                          Ingredients(plu).toUtf8(), visibleIngredients.toUtf8(), price, days});
    }
    QFile file(g_csv);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size())
        std::abort();
}

// The baseline's first half: the file read into memory.
qsizetype ReadPlain()
{
    QFile file(g_csv);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll().size();
}

int BindBytes(sqlite3_stmt *insert, int index, const QByteArray &bytes)
{
    return sqlite3_bind_text(insert, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
}

// Its second half: the same rows inserted in one transaction.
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
    int plu = 0;
    for (const PlainGood &good : g_rows) {
        ++plu;
        sqlite3_bind_int(insert, 1, plu);
        sqlite3_bind_int(insert, 2, plu);
        BindBytes(insert, 3, good.code);
        BindBytes(insert, 4, good.name);
        BindBytes(insert, 5, good.visibleName);
        BindBytes(insert, 6, good.ingredients);
        BindBytes(insert, 7, good.visibleIngredients);
        BindBytes(insert, 8, good.price);
        BindBytes(insert, 9, good.shelfLife);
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

void BM_ImportCsv(benchmark::State &state)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    db.setDatabaseName(g_project);
    if (!db.open())
        std::abort();
    double importMs = 0, baselineMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(ReadPlain());
        InsertPlain();
        baselineMs += double(timer.nsecsElapsed()) / 1e6;

        timer.start();
        const GoodsImportResult result = ImportGoodsFromSpreadsheet(db, g_csv, 40);
        importMs += double(timer.nsecsElapsed()) / 1e6;
        if (!result.ok || result.goodsCount != kGoods) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(result.message));
            std::abort();
        }
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = importMs / n;
    state.counters["baseline_ms"] = baselineMs / n;
    state.counters["ratio_import_to_baseline"] = importMs / baselineMs;
    db.close();
}
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_csv = dir.filePath(QStringLiteral("goods.csv"));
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
    MakeFile();
    return RunBenchmarks(argc, argv);
}
