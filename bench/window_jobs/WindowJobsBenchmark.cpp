// The window's long jobs over a project of 50,000 goods, offscreen: the import
// of a 50,000-row workbook ("Импорт" → "из Excel"), the export "в Excel", the
// USB export (to a stick folder the mount table seam points at) and the upload
// to one scalesim over loopback TCP. A 5 ms heartbeat timer runs on the
// window's thread throughout: its longest gap is how long the window went
// without handling events. Floor in the same run: the longest gap of the same
// heartbeat over the idle window for as long as the job took. Goal: no gap
// above 100 ms.

#include "BenchTiming.h"
#include "BenchWindow.h"
#include "Heartbeat.h"
#include "RawScaleClient.h"
#include "ui/BusyState.h"
#include "ui/DesktopOpener.h"
#include "ui/Dialogs.h"
#include "ui/FlashExport.h"
#include "ui/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr int kGoods = 50000;

TMainForm *window = nullptr;
QString sheetPath;

// 50,000 goods in the import's seven columns, the first row titles.
bool WriteSheet(const QString &path)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    const char *titles[] = {"PLU", "Наименование", "Состав", "Цена", "Срок", "Осн.", "Итог."};
    for (lxw_col_t column = 0; column < 7; ++column)
        worksheet_write_string(sheet, 0, column, titles[column], nullptr);
    for (int plu = 1; plu <= kGoods; ++plu) {
        const auto row = lxw_row_t(plu);
        const QByteArray name = QStringLiteral("Колбаса варёная %1|ГОСТ").arg(plu).toUtf8();
        const QByteArray ingredients =
            QStringLiteral("свинина, говядина, соль, специи %1").arg(plu % 97).toUtf8();
        worksheet_write_number(sheet, row, 0, plu, nullptr);
        worksheet_write_string(sheet, row, 1, name.constData(), nullptr);
        worksheet_write_string(sheet, row, 2, ingredients.constData(), nullptr);
        worksheet_write_number(sheet, row, 3, 250 + plu % 500 + 0.5, nullptr);
        worksheet_write_number(sheet, row, 4, plu % 60, nullptr);
        worksheet_write_number(sheet, row, 5, 1 + plu % 5, nullptr);
        worksheet_write_number(sheet, row, 6, 1 + plu % 5, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

// Runs start() (which must return at once) and lets the window run until the
// job lets go of the busy state; reports the longest gap against the floor.
void MeasureJob(benchmark::State &state, const std::function<void()> &start,
                const std::function<bool()> &succeeded)
{
    std::vector<double> gaps, idleGaps, runs;
    for (auto _ : state) {
        Dialogs::Reset();
        DesktopOpener::Reset();
        QCoreApplication::processEvents();
        const auto begin = SteadyClock::now();
        double gap = 0;
        {
            const Heartbeat heartbeat;
            start();
            if (!QTest::qWaitFor([] { return !window->Busy().IsBusy(); }, 600000)) {
                state.SkipWithError("the job did not end");
                break;
            }
            gap = heartbeat.LongestGap();
        }
        const double run = std::chrono::duration<double>(SteadyClock::now() - begin).count();
        if (!succeeded()) {
            const QList<Dialogs::MessageRecord> shown = Dialogs::Messages();
            state.SkipWithError(shown.isEmpty() ? "no outcome" : qPrintable(shown.first().text));
            break;
        }
        state.SetIterationTime(run);
        gaps.push_back(gap);
        idleGaps.push_back(IdleGap(run));
        runs.push_back(run);
    }
    if (gaps.empty())
        return;
    state.counters["job_ms"] = 1000 * Median(runs);
    state.counters["longest_gap_ms"] = 1000 * *std::max_element(gaps.begin(), gaps.end());
    state.counters["idle_gap_ms"] = 1000 * *std::max_element(idleGaps.begin(), idleGaps.end());
    state.counters["gap_ratio"] = Median(gaps) / Median(idleGaps);
}

void Trigger(const char *action)
{
    window->SheetGoods()->findChild<QAction *>(QString::fromLatin1(action))->trigger();
}

void Click(QWidget *page, const char *button)
{
    QTest::mouseClick(page->findChild<QPushButton *>(QString::fromLatin1(button)), Qt::LeftButton);
}

void BM_Import50k(benchmark::State &state)
{
    window->Pages()->setCurrentWidget(window->SheetGoods());
    MeasureJob(
        state,
        [] {
            Dialogs::QueueFileName(sheetPath);
            Trigger("Excel1");
        },
        [] { return Dialogs::Messages().isEmpty(); });
}

void BM_ExportExcel(benchmark::State &state)
{
    window->Pages()->setCurrentWidget(window->SheetGoods());
    MeasureJob(
        state, [] { Trigger("ExportExcel"); },
        [] { return Dialogs::Messages().isEmpty() && DesktopOpener::Opened().size() == 1; });
}

// The generated names hold letters the scales' language of the run may lack:
// the question about them is answered "Да", as a user goes on.
void AnswerUnshownText()
{
    Dialogs::QueueAnswer(Dialogs::Answer::Yes);
}

bool LastMessageIs(const QString &text)
{
    const QList<Dialogs::MessageRecord> shown = Dialogs::Messages();
    return !shown.isEmpty() && shown.last().text == text;
}

void BM_UsbExport(benchmark::State &state)
{
    MeasureJob(
        state,
        [] {
            AnswerUnshownText();
            Click(window, "ButtonSaveToFlash");
        },
        [] {
            return LastMessageIs(
                QStringLiteral("Запись на USB-Flash произведена успешно. Отключите "
                               "USB-Flash от компьютера и вставьте в разъем весов."));
        });
}

void BM_Upload(benchmark::State &state)
{
    window->Pages()->setCurrentWidget(window->SheetScales());
    MeasureJob(
        state,
        [] {
            AnswerUnshownText();
            Click(window->SheetScales(), "ButtonSaveToScales");
        },
        [] { return LastMessageIs(QStringLiteral("Выгрузка данных произведена успешно")); });
}

BENCHMARK(BM_Import50k)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportExcel)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UsbExport)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Upload)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto account = PrepareBenchAccount();
    QApplication app(argc, argv);
    QTemporaryDir files;
    sheetPath = files.filePath(QStringLiteral("goods.xlsx"));
    if (!WriteSheet(sheetPath)) {
        qCritical("the workbook could not be written");
        return 1;
    }
    // One removable stick: a folder the mount table names, a block device
    // marked removable.
    const QString stick = files.filePath(QStringLiteral("stick"));
    const QString block = files.filePath(QStringLiteral("sys/block/sdb"));
    QDir().mkpath(stick);
    QDir().mkpath(block);
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    if (!write(block + QStringLiteral("/removable"), "1\n")
        || !write(block + QStringLiteral("/dev"), "8:16\n")
        || !write(files.filePath(QStringLiteral("mountinfo")),
                  QStringLiteral("40 22 8:16 / %1 rw - vfat /dev/sdb rw\n").arg(stick).toUtf8())) {
        qCritical("the stick could not be set up");
        return 1;
    }
    FlashExport::SetMediaSource(files.filePath(QStringLiteral("mountinfo")),
                                files.filePath(QStringLiteral("sys/block")));
    qputenv("TMPDIR", files.path().toUtf8());

    const BenchSimulator scale;
    if (scale.Endpoint().isEmpty()) {
        qCritical("scalesim did not start");
        return 1;
    }
    const BenchWindow bench(
        kGoods, {QStringLiteral("insert into Scales (ID, Name, Number, Connection, State, "
                                "Used) values (1, 'Касса', 0, '%1', 'В сети', 1)")
                     .arg(scale.Endpoint())});
    if (!bench.Error().isEmpty()) {
        qCritical("%s", qPrintable(bench.Error()));
        return 1;
    }
    window = bench.Form();
    QCoreApplication::processEvents();
    return RunBenchmarks(argc, argv);
}
