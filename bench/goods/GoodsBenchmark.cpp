// The goods page with 100,000 goods (long ingredients), offscreen: (a) one
// more letter typed into the search box ("Наименование") until the grid has
// repainted, (b) a click on the "Цена" title until the grid has repainted.
// Baselines in the same run: the same search and the same order as one
// statement stepped to its end with the plain SQLite C API. Figures are
// medians of process CPU time (and of wall time) per iteration.

#include "GoodsProject.h"
#include "app/AppPaths.h"
#include "ui/Dialogs.h"
#include "ui/TMainForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kGoods = 100000;

TMainForm *window = nullptr;
sqlite3 *plain = nullptr;

struct Sample {
    double cpu = 0;
    double wall = 0;
};

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <typename Step> Sample Measure(Step step)
{
    const double cpu = ProcessCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    step();
    return {ProcessCpuSeconds() - cpu,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Figures {
    std::vector<double> cpu, wall, baselineCpu, baselineWall;

    void Add(benchmark::State &state, const Sample &step, const Sample &baseline)
    {
        state.SetIterationTime(step.cpu);
        cpu.push_back(step.cpu);
        wall.push_back(step.wall);
        baselineCpu.push_back(baseline.cpu);
        baselineWall.push_back(baseline.wall);
    }

    void Report(benchmark::State &state) const
    {
        const double baseline = Median(baselineCpu);
        state.counters["cpu_ms"] = 1000 * Median(cpu);
        state.counters["wall_ms"] = 1000 * Median(wall);
        state.counters["sqlite_cpu_ms"] = 1000 * baseline;
        state.counters["sqlite_wall_ms"] = 1000 * Median(baselineWall);
        state.counters["ratio"] = baseline > 0 ? Median(cpu) / baseline : 0;
    }
};

// Steps the statement to its end, reading every column of every row.
size_t StepToEnd(sqlite3_stmt *statement)
{
    size_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
        ++rows;
    }
    sqlite3_reset(statement);
    return rows;
}

sqlite3_stmt *Prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    return sqlite3_prepare_v2(plain, sql, -1, &statement, nullptr) == SQLITE_OK ? statement : nullptr;
}

QTableView *Grid()
{
    return window->findChild<QTableView *>(QStringLiteral("GridGoods"));
}

// Until the grid has repainted: posted layout work done, the viewport painted.
void Repaint()
{
    QCoreApplication::sendPostedEvents();
    Grid()->viewport()->repaint();
}

// Key presses that carry the text (QTest's key clicks know ASCII only).
void Type(const QString &text)
{
    auto *search = window->findChild<QLineEdit *>(QStringLiteral("EditSearch"));
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(search, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(search, &release);
    }
    Repaint();
}

// Argument 0: the first letter typed into an empty box (a pass over every
// good); 1: the second letter (a pass over what the first one left).
void BM_SearchOneMoreLetter(benchmark::State &state)
{
    const bool second = state.range(0) == 1;
    const QString before = second ? QStringLiteral("с") : QString();
    const QString letter = second ? QStringLiteral("ы") : QStringLiteral("с");
    const QByteArray pattern = (QStringLiteral("%") + before + letter + QStringLiteral("%")).toUtf8();
    sqlite3_stmt *statement = Prepare("select ID, PLU, VisibleName, VisibleIngredients, Price, "
                                      "ShelfLife from Goods where VisibleName like ?1 escape '\\'");
    if (!statement) {
        state.SkipWithError("baseline statement");
        return;
    }
    auto *search = window->findChild<QLineEdit *>(QStringLiteral("EditSearch"));
    Figures figures;
    for (auto _ : state) {
        search->clear();
        Type(before);
        QCoreApplication::processEvents();
        const Sample typed = Measure([&] { Type(letter); });
        const int shown = Grid()->model()->rowCount();

        sqlite3_bind_text(statement, 1, pattern.constData(), -1, SQLITE_TRANSIENT);
        size_t matched = 0;
        const Sample baseline = Measure([&] { matched = StepToEnd(statement); });
        if (shown == 0 || matched == 0) {
            state.SkipWithError("nothing found");
            break;
        }
        figures.Add(state, typed, baseline);
    }
    search->clear();
    sqlite3_finalize(statement);
    figures.Report(state);
}

void ClickPriceTitle()
{
    QHeaderView *titles = Grid()->horizontalHeader();
    const int price = 3;
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(price) + titles->sectionSize(price) / 2,
                             titles->height() / 2));
    Repaint();
}

// A click on "Цена" that orders 100,000 goods ascending by price.
void BM_ClickPriceTitle(benchmark::State &state)
{
    sqlite3_stmt *statement = Prepare("select ID, PLU, VisibleName, VisibleIngredients, Price, "
                                      "ShelfLife from Goods order by "
                                      "substr('000000000000'||Price,-13), ID");
    if (!statement) {
        state.SkipWithError("baseline statement");
        return;
    }
    Figures figures;
    for (auto _ : state) {
        const Sample clicked = Measure([] { ClickPriceTitle(); });
        size_t rows = 0;
        const Sample baseline = Measure([&] { rows = StepToEnd(statement); });
        // Descending, then unordered again for the next iteration.
        ClickPriceTitle();
        ClickPriceTitle();
        QCoreApplication::processEvents();
        if (rows != size_t(kGoods) || Grid()->model()->rowCount() != kGoods) {
            state.SkipWithError("not every good ordered");
            break;
        }
        figures.Add(state, clicked, baseline);
    }
    sqlite3_finalize(statement);
    figures.Report(state);
}

BENCHMARK(BM_SearchOneMoreLetter)->ArgName("second_letter")->Arg(0)->Arg(1)->Iterations(15)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickPriceTitle)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    QApplication app(argc, argv);
    Dialogs::SetTestMode(true);

    const AppPaths paths = AppPaths::For(Edition::DesignIntegration, QCoreApplication::applicationDirPath() + "/");
    CreateFolder(paths.makerFolder);
    CreateFolder(paths.dataFolder);
    const QString made = MakeGoodsProject(paths.projectDatabasePath, kGoods, true);
    if (!made.isEmpty()) {
        qCritical("%s", qPrintable(made));
        return 1;
    }
    if (sqlite3_open_v2(paths.projectDatabasePath.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        qCritical("sqlite3 cannot open the project");
        return 1;
    }
    auto form = std::make_unique<TMainForm>(QStringList{QStringLiteral("lumora"), QStringLiteral("-2")});
    window = form.get();
    window->resize(900, 600);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) {
        qCritical("window never exposed");
        return 1;
    }
    window->Pages()->setCurrentWidget(window->SheetGoods());
    QCoreApplication::processEvents();
    if (Grid()->model()->rowCount() != kGoods) {
        qCritical("the grid shows %d goods", Grid()->model()->rowCount());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form.reset();
    sqlite3_close(plain);
    return 0;
}
