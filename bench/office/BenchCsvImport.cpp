// Importing a CSV file of 50,000 goods into a project, against the least any
// importer must do: read the same file, and insert the same 50,000 rows, made
// ready beforehand, with the plain SQLite C API in one transaction.
#include "BenchMain.h"
#include "ImportBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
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
void BindPlain(sqlite3_stmt *insert, int plu)
{
    const PlainGood &good = g_rows[std::size_t(plu - 1)];
    BindBytes(insert, 3, good.code);
    BindBytes(insert, 4, good.name);
    BindBytes(insert, 5, good.visibleName);
    BindBytes(insert, 6, good.ingredients);
    BindBytes(insert, 7, good.visibleIngredients);
    BindBytes(insert, 8, good.price);
    BindBytes(insert, 9, good.shelfLife);
}

void BM_ImportCsv(benchmark::State &state)
{
    ImportBench::TimeImport(state, g_project, g_csv, kGoods, [] {
        benchmark::DoNotOptimize(ReadPlain());
        ImportBench::InsertPlain(g_baselineProject, kGoods, BindPlain);
    });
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
    if (!ImportBench::WriteProjects(g_project, g_baselineProject))
        return 1;
    MakeFile();
    return RunBenchmarks(argc, argv);
}
