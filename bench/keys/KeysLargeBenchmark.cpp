// The keys page over 100,000 goods (long ingredients), offscreen, 900 x 600:
// (a) a click on a key's name list until the open list has painted, (b) one
// digit typed into a key's PLU box until its name list has painted the good
// (and, reported beside it, until the key's write to the project is done),
// (c) a letter typed on a closed name list that no name begins with (a pass
// over every name). Baseline in the same run for each: the good's name read
// by one indexed select with the plain SQLite C API. Medians of wall time
// (the step's CPU time reported too). Also: the switch to "Кнопки", the save
// and the delete of one good through the store, and the same save and delete
// through the goods page with the window's longest event gap (floor: the
// idle window's gap).

#include "BenchTiming.h"
#include "BenchWindow.h"
#include "Heartbeat.h"
#include "goods/GoodsStore.h"
#include "ui/BusyState.h"
#include "ui/Dialogs.h"
#include "ui/TMainForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

constexpr int kGoods = 100000;

TMainForm *window = nullptr;
sqlite3 *plain = nullptr;
sqlite3_stmt *nameOfId = nullptr;

template <typename T> T *KeyWidget(const char *name, int key = 8)
{
    QWidget *frame =
        window->SheetKeys()->findChild<QWidget *>(QStringLiteral("KeyFrame%1").arg(key));
    return frame ? frame->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// The baseline: one good's name by its ID (= PLU), through the primary key.
Sample IndexedSelect(int id)
{
    return Measure([id] {
        sqlite3_bind_int(nameOfId, 1, id);
        if (sqlite3_step(nameOfId) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(nameOfId, 0));
        sqlite3_reset(nameOfId);
    });
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Notes when the name list first paints after Arm(), and the name it showed.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QComboBox *names) : m_names(names) { names->installEventFilter(this); }
    ~FirstPaint() override { m_names->removeEventFilter(this); }
    void Arm() { painted = false; }

    bool painted = false;
    std::chrono::steady_clock::time_point at;
    QString shown;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            at = std::chrono::steady_clock::now();
            shown = m_names->currentText();
        }
        return false;
    }

private:
    QComboBox *m_names;
};

void BM_NameListClickToShown(benchmark::State &state)
{
    auto *names = KeyWidget<QComboBox>("ComboName");
    PaintCounter painted;
    names->view()->viewport()->installEventFilter(&painted);
    Figures figures;
    figures.byWall = true;
    std::mt19937 random(14);
    for (auto _ : state) {
        painted.paints = 0;
        const Sample shown = Measure([names] {
            QTest::mouseClick(names, Qt::LeftButton);
            QCoreApplication::processEvents();
            names->view()->viewport()->repaint();
        });
        const bool open = names->view()->isVisible() && painted.paints > 0;
        names->hidePopup();
        QCoreApplication::processEvents();
        if (!open) {
            state.SkipWithError("the list did not open and paint");
            break;
        }
        figures.Add(state, shown, IndexedSelect(1 + int(random() % kGoods)));
    }
    figures.Report(state);
}

// Key 1: its name list is on screen at 900 x 600 (key 8's lies below the
// scroll area's fold), so the name's paint is a real one.
void BM_PluKeystrokeToName(benchmark::State &state)
{
    auto *plu = KeyWidget<QLineEdit>("EditPLU", 1);
    auto *names = KeyWidget<QComboBox>("ComboName", 1);
    if (names->visibleRegion().isEmpty()) {
        state.SkipWithError("key 1's name list is not on screen");
        return;
    }
    FirstPaint firstPaint(names);
    std::mt19937 random(14);
    Figures figures;
    figures.byWall = true;
    std::vector<double> throughWrite;
    for (auto _ : state) {
        // Four digits in the box, then the fifth typed: a good of 1000..99999.
        const int prefix = 100 + int(random() % 9900);
        const int digit = int(random() % 10);
        plu->setText(QString::number(prefix));
        plu->setFocus();
        QCoreApplication::processEvents();
        firstPaint.Arm();
        const auto start = std::chrono::steady_clock::now();
        const Sample typed = Measure([&] {
            QTest::keyClick(plu, Qt::Key(Qt::Key_0 + digit));
            QCoreApplication::sendPostedEvents();
            names->repaint();
        });
        const int good = prefix * 10 + digit;
        if (!firstPaint.painted || !firstPaint.shown.endsWith(QString::number(good))) {
            state.SkipWithError("the name was not shown");
            break;
        }
        const double shown = std::chrono::duration<double>(firstPaint.at - start).count();
        throughWrite.push_back(typed.wall);
        figures.Add(state, Sample{typed.cpu, shown}, IndexedSelect(good));
    }
    figures.Report(state);
    state.counters["through_write_wall_ms"] = 1000 * Median(throughWrite);
}

void BM_NameListLetterWithoutMatch(benchmark::State &state)
{
    auto *names = KeyWidget<QComboBox>("ComboName");
    QApplication::setKeyboardInputInterval(0); // every letter starts a new search
    names->setFocus();
    std::mt19937 random(14);
    Figures figures;
    figures.byWall = true;
    for (auto _ : state) {
        const int before = names->currentIndex();
        const Sample typed = Measure([names] {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("я"));
            QCoreApplication::sendEvent(names, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QStringLiteral("я"));
            QCoreApplication::sendEvent(names, &release);
            names->repaint();
        });
        if (names->currentIndex() != before) {
            state.SkipWithError("a name begins with the letter");
            break;
        }
        figures.Add(state, typed, IndexedSelect(1 + int(random() % kGoods)));
    }
    figures.Report(state);
}

// The switch to "Кнопки" from the goods page until the keys page has painted.
void BM_KeysPageSwitch(benchmark::State &state)
{
    Figures figures;
    figures.byWall = true;
    std::mt19937 random(15);
    for (auto _ : state) {
        window->Pages()->setCurrentWidget(window->SheetGoods());
        QCoreApplication::processEvents();
        const Sample switched = Measure([] {
            window->Pages()->setCurrentWidget(window->SheetKeys());
            QCoreApplication::processEvents();
            window->SheetKeys()->repaint();
        });
        figures.Add(state, switched, IndexedSelect(1 + int(random() % kGoods)));
    }
    figures.Report(state);
}

// A new good saved, then deleted, each with what the goods page does after
// it: the write, the goods view told, the key rows rebuilt.
void BM_SaveThenDeleteGood(benchmark::State &state)
{
    Figures saved, deleted;
    saved.byWall = deleted.byWall = true;
    std::mt19937 random(16);
    GoodsStore store(window->ProjectDatabase(), window->Goods(), QLatin1Char(','));
    for (auto _ : state) {
        GoodsSaveRequest request;
        request.boxes.plu = QString::number(kGoods + 1);
        request.boxes.price = QStringLiteral("1,00");
        request.boxes.nameLines = {QStringLiteral("Новый товар")};
        bool ok = true;
        const Sample save = Measure([&] {
            ok = !store.Save(request).refused;
            window->BuildQuickCallKeys();
        });
        QString error;
        const Sample remove = Measure([&] {
            ok = ok && store.Delete({kGoods + 1}, &error);
            window->BuildQuickCallKeys();
        });
        if (!ok) {
            state.SkipWithError("the save or the delete failed");
            break;
        }
        saved.Add(state, save, IndexedSelect(1 + int(random() % kGoods)));
        deleted.Add(state, remove, IndexedSelect(1 + int(random() % kGoods)));
    }
    saved.Report(state);
    state.counters["delete_wall_ms"] = Median(deleted.wall) * 1000;
    state.counters["delete_cpu_ms"] = Median(deleted.cpu) * 1000;
}

template <typename T> T *GoodsWidget(const char *name)
{
    return window->SheetGoods()->findChild<T *>(QString::fromLatin1(name));
}

// Clicks a button of the goods page and lets the window run until the busy
// state ends; the wall time until then and the heartbeat's longest gap.
std::pair<double, double> ClickAndRunToIdle(const char *button)
{
    const auto begin = std::chrono::steady_clock::now();
    const Heartbeat heartbeat;
    QTest::mouseClick(GoodsWidget<QPushButton>(button), Qt::LeftButton);
    if (!QTest::qWaitFor([] { return !window->Busy().IsBusy(); }, 600000))
        return {-1, -1};
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    return {wall, heartbeat.LongestGap()};
}

// The same save and delete as a user makes them on the goods page:
// "Добавить", the boxes, "Сохранить"; then "Удалить" answered Да. A 5 ms
// heartbeat on the window's thread gives the window's longest gap (its
// handlers and what the write's end does there) beside the wall time until
// the busy state ends (the write on its worker included). Floor in the same
// run: the heartbeat's longest gap over the idle window for as long. Beside
// them, the switch to "Кнопки" after the two writes (its rows rebuilt then).
void BM_SaveThenDeleteGoodInWindow(benchmark::State &state)
{
    window->Pages()->setCurrentWidget(window->SheetGoods());
    QCoreApplication::processEvents();
    std::vector<double> saveWall, saveGap, deleteWall, deleteGap, idleGap, keysSwitch;
    for (auto _ : state) {
        QTest::mouseClick(GoodsWidget<QPushButton>("ButtonGoodsAdd"), Qt::LeftButton);
        GoodsWidget<QLineEdit>("PanelAddGoodsEditPlu")->setText(QString::number(kGoods + 1));
        GoodsWidget<QLineEdit>("PanelAddGoodsEditPrice")->setText(QStringLiteral("1,00"));
        GoodsWidget<QPlainTextEdit>("PanelAddGoodsEditName")
            ->setPlainText(QStringLiteral("Новый товар"));
        QCoreApplication::processEvents();
        const auto [saved, savedGap] = ClickAndRunToIdle("PanelAddGoodsOkCancelOk");
        const bool inList =
            window->Goods().TotalCount() == kGoods + 1 && window->SheetGoods()->isEnabled();
        Dialogs::QueueAnswer(Dialogs::Answer::Yes);
        const auto [deleted, deletedGap] = ClickAndRunToIdle("ButtonGoodsDelete");
        if (saved < 0 || deleted < 0 || !inList || window->Goods().TotalCount() != kGoods) {
            const QList<Dialogs::MessageRecord> shown = Dialogs::Messages();
            state.SkipWithError(shown.isEmpty() ? "the save or the delete failed"
                                                : qPrintable(shown.last().text));
            break;
        }
        // The key rows are rebuilt at the next showing of "Кнопки", after a write.
        const Sample keys = Measure([] {
            window->Pages()->setCurrentWidget(window->SheetKeys());
            QCoreApplication::processEvents();
            window->SheetKeys()->repaint();
        });
        window->Pages()->setCurrentWidget(window->SheetGoods());
        QCoreApplication::processEvents();
        Dialogs::Reset();
        state.SetIterationTime(saved + deleted);
        keysSwitch.push_back(keys.wall);
        saveWall.push_back(saved);
        saveGap.push_back(savedGap);
        deleteWall.push_back(deleted);
        deleteGap.push_back(deletedGap);
        idleGap.push_back(IdleGap(std::max(saved, deleted)));
    }
    if (idleGap.empty())
        return;
    const auto longest = [](const std::vector<double> &values) {
        return 1000 * *std::max_element(values.begin(), values.end());
    };
    state.counters["save_wall_ms"] = 1000 * Median(saveWall);
    state.counters["save_gap_ms"] = 1000 * Median(saveGap);
    state.counters["save_gap_max_ms"] = longest(saveGap);
    state.counters["delete_wall_ms"] = 1000 * Median(deleteWall);
    state.counters["delete_gap_ms"] = 1000 * Median(deleteGap);
    state.counters["delete_gap_max_ms"] = longest(deleteGap);
    state.counters["idle_gap_ms"] = 1000 * Median(idleGap);
    state.counters["keys_switch_after_ms"] = 1000 * Median(keysSwitch);
    state.counters["save_gap_ratio"] = Median(saveGap) / Median(idleGap);
    state.counters["delete_gap_ratio"] = Median(deleteGap) / Median(idleGap);
}

BENCHMARK(BM_KeysPageSwitch)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThenDeleteGood)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveThenDeleteGoodInWindow)
    ->Iterations(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameListClickToShown)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PluKeystrokeToName)->Iterations(51)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameListLetterWithoutMatch)
    ->Iterations(31)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
        || sqlite3_prepare_v2(plain, "select VisibleName from Goods where ID = ?1", -1, &nameOfId,
                              nullptr)
               != SQLITE_OK) {
        qCritical("sqlite3 cannot read the project");
        return 1;
    }
    window = bench.Form();
    window->Pages()->setCurrentWidget(window->SheetKeys());
    QCoreApplication::processEvents();
    auto *names = KeyWidget<QComboBox>("ComboName");
    if (!names || names->count() != kGoods || !KeyWidget<QLineEdit>("EditPLU")) {
        qCritical("key 8's name list holds %d goods", names ? names->count() : -1);
        return 1;
    }

    const int result = RunBenchmarks(argc, argv);
    sqlite3_finalize(nameOfId);
    sqlite3_close(plain);
    return result;
}
