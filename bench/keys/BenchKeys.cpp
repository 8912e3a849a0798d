// Rebuilding the 72 quick-call key rows over a catalogue of 10,000 goods,
// against reading the same goods rows with one plain query.
#include "BenchMain.h"
#include "goods/GoodsView.h"
#include "project/ProjectImages.h"
#include "terminal/KeyGoods.h"
#include "terminal/KeypadKeys.h"
#include "ui/KeysBoard.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int GoodsCount = 10000;

QSqlDatabase g_db;

bool MakeProject(const QString &path)
{
    QString error;
    if (!WriteStoredImage(EmptyProjectImageName(2), path, &error)) {
        std::fprintf(stderr, "cannot write the project: %s\n", qPrintable(error));
        return false;
    }
    g_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
    g_db.setDatabaseName(path);
    if (!g_db.open())
        return false;
    QSqlQuery q(g_db);
    g_db.transaction();
    q.prepare(QStringLiteral(
        "insert into Goods (ID, Code, PLU, VisibleName, Name, Price) values (?, ?, ?, ?, ?, ?)"));
    for (int plu = 1; plu <= GoodsCount; ++plu) {
        const QString name =
            QStringLiteral("Товар номер %1 весовой, упаковка %2").arg(plu).arg(plu % 17);
        q.addBindValue(plu);
        q.addBindValue(QString::number(plu));
        q.addBindValue(plu);
        q.addBindValue(name);
        q.addBindValue(name);
        q.addBindValue(QStringLiteral("100,00"));
        if (!q.exec())
            return false;
    }
    // Every key holds a good, spread over the catalogue.
    int plu = 1;
    for (int key : SmallKeyboardKeys() + LargeKeyboardKeys()) {
        QSqlQuery k(g_db);
        k.prepare(QStringLiteral("update Keypad set GoodsID = ? where Key = ?"));
        k.addBindValue(plu);
        k.addBindValue(key);
        k.exec();
        plu += GoodsCount / 80;
    }
    return g_db.commit();
}

// The baseline: the goods rows, read once with a plain query.
void ReadGoodsPlain()
{
    QSqlQuery q(g_db);
    q.setForwardOnly(true);
    q.exec(QStringLiteral("select PLU, VisibleName from Goods"));
    int count = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0).toInt());
        benchmark::DoNotOptimize(q.value(1).toString());
        ++count;
    }
    if (count != GoodsCount)
        std::abort();
}

// What the keys page does at every load: the goods list read through the
// goods view, all 72 rows refreshed and written through, the keyboard shown.
void Rebuild(KeysBoard &board)
{
    GoodsView view;
    QSqlQuery listed = view.Select(g_db, QStringLiteral("PLU, VisibleName"));
    board.Rebuild(g_db, ReadGoodsForKeys(listed), [](int plu) { return FindGoodsName(g_db, plu); });
    board.ShowQuantity(8);
    QCoreApplication::sendPostedEvents();
}

void BM_ReadGoodsPlainQuery(benchmark::State &state)
{
    for (auto _ : state)
        ReadGoodsPlain();
}

// Steady state: the rows exist and show goods, as at every later load.
void BM_RebuildKeys(benchmark::State &state)
{
    KeysBoard board;
    board.resize(900, 500);
    board.show();
    Rebuild(board);
    double rebuildSeconds = 0, baselineSeconds = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        Rebuild(board);
        const double rebuild = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(rebuild);
        rebuildSeconds += rebuild;
        clock.start();
        ReadGoodsPlain();
        baselineSeconds += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["ratio_to_plain_query"] = rebuildSeconds / baselineSeconds;
}

// The first load of a run: the 72 rows are made as well.
void BM_FirstBuildKeys(benchmark::State &state)
{
    double buildSeconds = 0, baselineSeconds = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        {
            KeysBoard board;
            board.resize(900, 500);
            board.show();
            Rebuild(board);
            const double build = double(clock.nsecsElapsed()) / 1e9;
            state.SetIterationTime(build);
            buildSeconds += build;
        }
        clock.start();
        ReadGoodsPlain();
        baselineSeconds += double(clock.nsecsElapsed()) / 1e9;
    }
    state.counters["ratio_to_plain_query"] = buildSeconds / baselineSeconds;
}

BENCHMARK(BM_ReadGoodsPlainQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildKeys)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstBuildKeys)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!MakeProject(dir.filePath(QStringLiteral("Data.mdb"))))
        return 1;
    const int result = RunBenchmarks(argc, argv);
    g_db.close();
    return result;
}
