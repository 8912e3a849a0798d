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

std::vector<ImportBench::PlainGood> g_rows;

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

// Its second half: the same rows inserted in one transaction.
void BindPlain(sqlite3_stmt *insert, int plu)
{
    ImportBench::BindPlainGood(insert, g_rows[std::size_t(plu - 1)]);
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
