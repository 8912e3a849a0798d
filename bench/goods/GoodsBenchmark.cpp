// The goods page with 100,000 goods (long ingredients), offscreen: (a) one
// more letter typed into the search box ("Наименование") until the grid has
// repainted, (b) a click on the "Цена" title until the grid has repainted,
// (c) the scroll bar dragged to a far row until repainted; last, the run's
// peak memory against the project file's size.
// Baselines in the same run: the same search and the same order as one
// statement stepped to its end with the plain SQLite C API (SQLite's LIKE
// folds only ASCII, so the search's baseline folds Cyrillic case itself).
// Figures are medians of process CPU time (and of wall time) per iteration.
// After a load: the first search keystroke and a repeat one, the first
// click on each title (before and after the ranks made off the thread came),
// and the time until they came, against a floor of plain std::vector<QString>
// work over the same texts in memory.

#include "BenchTiming.h"
#include "BenchWindow.h"
#include "goods/GoodsView.h"
#include "ui/TMainForm.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QThreadPool>

#include <algorithm>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>
#include <string>

namespace {

constexpr int kGoods = 100000;

TMainForm *window = nullptr;
sqlite3 *plain = nullptr;
// Every good as the load read it, adopted again (a copy) before each "first".
GoodsViewData loaded;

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

// fold(text): the text with ASCII and Russian letters in lower case, the
// way the list's search compares them.
void FoldFunction(sqlite3_context *context, int, sqlite3_value **values)
{
    const auto *text = sqlite3_value_text(values[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    std::string folded(reinterpret_cast<const char *>(text),
                       size_t(sqlite3_value_bytes(values[0])));
    for (size_t i = 0; i < folded.size(); ++i) {
        auto &c = reinterpret_cast<unsigned char &>(folded[i]);
        if (c >= 'A' && c <= 'Z') {
            c = c + 32;
        } else if (c == 0xD0 && i + 1 < folded.size()) {
            auto &next = reinterpret_cast<unsigned char &>(folded[i + 1]);
            if (next >= 0x90 && next <= 0x9F) { // А..П
                next = next + 0x20;
            } else if (next >= 0xA0 && next <= 0xAF) { // Р..Я
                c = 0xD1;
                next = next - 0x20;
            } else if (next == 0x81) { // Ё
                c = 0xD1;
                next = 0x91;
            }
            ++i;
        }
    }
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

sqlite3_stmt *Prepare(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    return sqlite3_prepare_v2(plain, sql, -1, &statement, nullptr) == SQLITE_OK ? statement
                                                                                : nullptr;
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
    const QByteArray pattern =
        (QStringLiteral("%") + before + letter + QStringLiteral("%")).toUtf8();
    sqlite3_stmt *statement =
        Prepare("select ID, PLU, VisibleName, VisibleIngredients, Price, "
                "ShelfLife from Goods where fold(VisibleName) like ?1 escape '\\'");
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

void ClickTitle(int section)
{
    QHeaderView *titles = Grid()->horizontalHeader();
    QTest::mouseClick(
        titles->viewport(), Qt::LeftButton, {},
        QPoint(titles->sectionViewportPosition(section) + titles->sectionSize(section) / 2,
               titles->height() / 2));
    Repaint();
}

void ClickPriceTitle()
{
    ClickTitle(int(GoodsField::Price));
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

// The scroll bar dragged to a far position until the grid has repainted
// there; baseline: the rows of one screen read from that position by ID.
void BM_ScrollFar(benchmark::State &state)
{
    sqlite3_stmt *statement = Prepare("select ID, PLU, VisibleName, VisibleIngredients, Price, "
                                      "ShelfLife from Goods where ID >= ?1 order by ID limit 40");
    if (!statement) {
        state.SkipWithError("baseline statement");
        return;
    }
    QScrollBar *bar = Grid()->verticalScrollBar();
    std::mt19937 random(14);
    Figures figures;
    for (auto _ : state) {
        const int to = int(random() % unsigned(bar->maximum() + 1));
        const Sample scrolled = Measure([&] {
            bar->setValue(to);
            Repaint();
        });
        sqlite3_bind_int(statement, 1, to + 1);
        size_t rows = 0;
        const Sample baseline = Measure([&] { rows = StepToEnd(statement); });
        if (rows == 0 || Grid()->rowAt(0) < 0) {
            state.SkipWithError("nothing shown");
            break;
        }
        figures.Add(state, scrolled, baseline);
    }
    sqlite3_finalize(statement);
    figures.Report(state);
}

// Last: the peak resident memory of the whole run (window, 100,000 goods,
// every search, order and scroll above) against the project file's size.
void BM_PeakMemory(benchmark::State &state, const QString &projectPath)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PeakRssBytes());
    const double peak = double(PeakRssBytes()) / (1024 * 1024);
    const double file = double(QFileInfo(projectPath).size()) / (1024 * 1024);
    state.counters["peak_rss_mb"] = peak;
    state.counters["project_file_mb"] = file;
    state.counters["over_file_mb"] = peak - file;
}

// A load taken in again, without search or order, so what follows is the
// first search or order after a load. The reading is the load worker's and
// is not timed; the copy shares the texts. With `ranked`, the order columns'
// ranks made off the thread have arrived (and no ranking runs beside what
// is timed); without, nothing has had a turn since the load was taken in.
void Reload(bool ranked = true)
{
    window->findChild<QLineEdit *>(QStringLiteral("EditSearch"))->clear();
    window->Goods().SetOrder(GoodsField::Plu, GoodsOrder::None);
    GoodsViewData copy = loaded;
    window->Goods().Adopt(std::move(copy));
    if (!ranked)
        return;
    QCoreApplication::processEvents();
    window->Goods().FinishRanking();
    QThreadPool::globalInstance()->waitForDone(); // the goods replaced, freed
}

// The texts of one column, one QString per good, as plain vectors.
std::vector<QString> ColumnTexts(GoodsField column)
{
    std::vector<QString> texts;
    texts.reserve(loaded.rows.size());
    for (const GoodsViewRow &row : loaded.rows) {
        switch (column) {
        case GoodsField::Plu:
            texts.push_back(row.plu ? QString::number(*row.plu) : QString());
            break;
        case GoodsField::VisibleName:
            texts.push_back(row.visibleName);
            break;
        case GoodsField::VisibleIngredients:
            texts.push_back(row.visibleIngredients);
            break;
        case GoodsField::Price:
            texts.push_back(row.price);
            break;
        case GoodsField::ShelfLife:
            texts.push_back(row.shelfLife);
            break;
        }
    }
    return texts;
}

// The indexes of the folded texts that hold the folded letters.
std::vector<int> Scan(const std::vector<QString> &folded, const std::vector<int> &among,
                      const QString &letters)
{
    std::vector<int> found;
    for (int i : among) {
        if (folded[size_t(i)].contains(letters))
            found.push_back(i);
    }
    return found;
}

// Argument 0: the first letter typed after a load (a pass over every good);
// 1: a repeat keystroke, the second letter. Floor: the same letters sought in
// a std::vector<QString> of the names folded beforehand.
void BM_SearchAfterLoad(benchmark::State &state)
{
    const bool repeat = state.range(0) == 1;
    std::vector<QString> folded;
    for (const QString &name : ColumnTexts(GoodsField::VisibleName))
        folded.push_back(name.toCaseFolded());
    std::vector<int> every(folded.size());
    for (size_t i = 0; i < every.size(); ++i)
        every[i] = int(i);
    const std::vector<int> first = Scan(folded, every, QStringLiteral("с"));
    Figures figures;
    for (auto _ : state) {
        Reload();
        if (repeat)
            Type(QStringLiteral("с"));
        QCoreApplication::processEvents();
        const Sample typed =
            Measure([&] { Type(repeat ? QStringLiteral("ы") : QStringLiteral("с")); });
        const int shown = Grid()->model()->rowCount();
        std::vector<int> found;
        const Sample floor = Measure([&] {
            found = repeat ? Scan(folded, first, QStringLiteral("сы"))
                           : Scan(folded, every, QStringLiteral("с"));
        });
        if (shown == 0 || size_t(shown) != found.size()) {
            state.SkipWithError("the search and its floor differ");
            break;
        }
        figures.Add(state, typed, floor);
    }
    window->findChild<QLineEdit *>(QStringLiteral("EditSearch"))->clear();
    figures.Report(state);
}

// The first click on a title after a load, per column (argument 0: the
// column), once the ranks made off the thread have arrived (argument 1: 1),
// or at once, before any ranks came (0). Floor: a copy of the column's texts
// in a std::vector<QString> sorted by std::sort in code-point order.
void BM_FirstSortAfterLoad(benchmark::State &state)
{
    const auto column = GoodsField(state.range(0));
    const bool ranked = state.range(1) == 1;
    const std::vector<QString> texts = ColumnTexts(column);
    Figures figures;
    for (auto _ : state) {
        Reload(ranked);
        const Sample clicked = Measure([&] { ClickTitle(int(column)); });
        const bool ordered = window->Goods().OrderColumn() == column
                             && window->Goods().Order() == GoodsOrder::Ascending
                             && Grid()->model()->rowCount() == kGoods;
        window->Goods().FinishRanking(); // none runs beside the floor
        std::vector<QString> sorted;
        const Sample floor = Measure([&] {
            sorted = texts;
            std::sort(sorted.begin(), sorted.end());
        });
        if (!ordered || sorted.size() != size_t(kGoods)) {
            state.SkipWithError("not every good ordered");
            break;
        }
        figures.Add(state, clicked, floor);
    }
    Reload();
    figures.Report(state);
}

// From a load taken in until every order column's ranks have come from the
// worker (the window idle meanwhile). Floor: the four columns' texts copied
// and sorted by std::sort in code-point order.
void BM_RanksAfterLoad(benchmark::State &state)
{
    std::vector<std::vector<QString>> columns;
    for (GoodsField column : {GoodsField::VisibleName, GoodsField::VisibleIngredients,
                              GoodsField::Price, GoodsField::ShelfLife})
        columns.push_back(ColumnTexts(column));
    Figures figures;
    for (auto _ : state) {
        const Sample ranked = Measure([&] { Reload(); });
        bool every = true;
        for (GoodsField column : {GoodsField::VisibleName, GoodsField::VisibleIngredients,
                                  GoodsField::Price, GoodsField::ShelfLife})
            every = every && window->Goods().Ranked(column);
        size_t sortedCount = 0;
        const Sample floor = Measure([&] {
            for (const std::vector<QString> &texts : columns) {
                std::vector<QString> sorted = texts;
                std::sort(sorted.begin(), sorted.end());
                sortedCount += sorted.size();
            }
        });
        if (!every || sortedCount != 4 * size_t(kGoods)) {
            state.SkipWithError("not every column ranked");
            break;
        }
        figures.Add(state, ranked, floor);
    }
    figures.Report(state);
}

// The goods view told of one deleted good (argument: 0 the first good, 1 one
// in the middle, 2 the last), every column ranked, until the grid was reset;
// the database's delete is not timed. Floor: that good erased from a
// std::vector of the 100,000 rows.
void BM_RemoveOneGood(benchmark::State &state)
{
    const size_t at = state.range(0) == 0 ? 0 : (state.range(0) == 1 ? kGoods / 2 : kGoods - 1);
    const qint64 id = loaded.rows[at].id;
    Figures figures;
    for (auto _ : state) {
        Reload();
        const Sample removed = Measure([&] { window->Goods().Remove({id}); });
        const bool gone = window->Goods().TotalCount() == kGoods - 1
                          && window->Goods().IndexOf(id) < 0
                          && Grid()->model()->rowCount() == kGoods - 1;
        std::vector<GoodsViewRow> rows = loaded.rows;
        const Sample floor = Measure([&] { rows.erase(rows.begin() + qptrdiff(at)); });
        if (!gone || rows.size() != size_t(kGoods - 1)) {
            state.SkipWithError("the good was not removed");
            break;
        }
        figures.Add(state, removed, floor);
    }
    Reload();
    figures.Report(state);
}

BENCHMARK(BM_SearchAfterLoad)
    ->ArgName("repeat")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSortAfterLoad)
    ->ArgNames({"column", "ranked"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, GoodsFieldCount - 1, 1), {1, 0}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemoveOneGood)
    ->ArgName("at")
    ->DenseRange(0, 2)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RanksAfterLoad)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchOneMoreLetter)
    ->ArgName("second_letter")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickPriceTitle)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollFar)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto account = PrepareBenchAccount();
    QApplication app(argc, argv);
    const BenchWindow bench(kGoods);
    if (!bench.Error().isEmpty()) {
        qCritical("%s", qPrintable(bench.Error()));
        return 1;
    }
    plain = OpenPlainReadOnly(bench.ProjectPath());
    if (!plain
        || sqlite3_create_function(plain, "fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   FoldFunction, nullptr, nullptr)
               != SQLITE_OK) {
        qCritical("sqlite3 cannot open the project");
        return 1;
    }
    window = bench.Form();
    QString error;
    if (!GoodsView::Read(window->ProjectDatabase(), &loaded, &error)) {
        qCritical("%s", qPrintable(error));
        return 1;
    }
    GoodsView::Prepare(&loaded, GoodsViewShape()); // as the load worker does
    window->Pages()->setCurrentWidget(window->SheetGoods());
    QCoreApplication::processEvents();
    if (Grid()->model()->rowCount() != kGoods) {
        qCritical("the grid shows %d goods", Grid()->model()->rowCount());
        return 1;
    }

    benchmark::RegisterBenchmark("BM_PeakMemory", BM_PeakMemory, bench.ProjectPath())
        ->Iterations(1);
    const int result = RunBenchmarks(argc, argv);
    sqlite3_close(plain);
    return result;
}
