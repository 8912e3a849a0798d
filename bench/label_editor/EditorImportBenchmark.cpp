// Reading back a label editor file of 10,000 records (ten templates of 1,000)
// into the template tables, against a baseline of the plain SQLite C API
// replacing the same tables by the same rows in one transaction.

#include "BenchMain.h"
#include "labels/AnsiCodePage.h"
#include "labels/LabelFormatRecord.h"
#include "labels/editor/EditorLabelFormats.h"
#include "labels/editor/EditorLabelFormatsImport.h"
#include "project/ProjectImages.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The two counts give 10 × 1,000 = 10,000 records in template order, so a record's template is its
// position divided by kPerTemplate.
constexpr int kTemplates = 10;
constexpr int kPerTemplate = 1000;

// Builds the records template by template, numbered from 1. Element e == 0 of each template
// carries that template's name from EditorTemplateNames (names.at(t) needs at least ten names)
// with valueCode 0. The others get valueCode 1..49, x 0..49 and y 0..399. For example, t = 2, e =
// 50 gives number 2051, formatNumber 6, valueCode 2, x 0 and y 50.
std::vector<LabelFormatRecord> MakeRecords()
{
    const AnsiCodePage codePage = AnsiCodePage::Windows1251();
    const QStringList names = EditorTemplateNames();
    std::vector<LabelFormatRecord> records;
    for (int t = 0; t < kTemplates; ++t) {
        for (int e = 0; e < kPerTemplate; ++e) {
            LabelFormatRecord record;
            record.number = uint32_t(records.size() + 1);
            record.formatNumber = uint16_t(4 + t);
            record.valueCode = uint8_t(e == 0 ? 0 : 1 + e % 49);
            record.x = uint8_t(e % 50);
            record.y = uint16_t(e % 400);
            record.height = 3;
            record.width = 20;
            record.scale = 1;
            record.value = e == 0 ? codePage.Encode(names.at(t))
                                  : codePage.Encode(QStringLiteral("Текст элемента %1").arg(e));
            records.push_back(record);
        }
    }
    return records;
}

// True only on SQLITE_OK; the error message is not asked for, so a failure is just false.
bool Exec(sqlite3 *db, const char *sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The same rows the import writes, written with prepared statements in one transaction.
bool PlainInsert(sqlite3 *db, const std::vector<LabelFormatRecord> &records,
                 const std::vector<std::string> &values)
{
    // Both tables are emptied inside the same transaction, so each iteration replaces the rows
    // instead of adding 10,000 more.
    if (!Exec(db, "BEGIN") || !Exec(db, "DELETE FROM MainTemplates")
        || !Exec(db, "DELETE FROM TotalTemplates"))
        return false;
    const char *columns = " (ID, FormatNumber, Button, FormatHeight, PrintDirection, ValueCode, X, "
                          "Y, Height, Width, Scale, Value, LabelID) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    sqlite3_stmt *statements[2] = {nullptr, nullptr};
    const std::string main = std::string("INSERT INTO MainTemplates") + columns;
    const std::string total = std::string("INSERT INTO TotalTemplates") + columns;
    sqlite3_prepare_v2(db, main.c_str(), -1, &statements[0], nullptr);
    sqlite3_prepare_v2(db, total.c_str(), -1, &statements[1], nullptr);
    // ok starts false if either prepare failed. The loop then stops at the first step that does
    // not end in SQLITE_DONE.
    bool ok = statements[0] && statements[1];
    for (size_t i = 0; ok && i < records.size(); ++i) {
        const LabelFormatRecord &r = records[i];
        const int t = int(i) / kPerTemplate;
        // The first five templates (records 0..4,999) go to MainTemplates and the rest to
        // TotalTemplates. For example, i = 7,321 gives t = 7, so TotalTemplates with ID 7,322 and
        // Button 3.
        sqlite3_stmt *s = statements[t < 5 ? 0 : 1];
        // The array follows columns 1 to 11 in order, with Button repeating 1..5 in each table.
        // FormatHeight is fixed at 40, the same value passed to the import.
        const int ints[] = {int(i + 1),       r.formatNumber, t % 5 + 1, 40,
                            r.printDirection, r.valueCode,    r.x,       r.y,
                            r.height,         r.width,        r.scale};
        for (int c = 0; c < 11; ++c)
            sqlite3_bind_int(s, c + 1, ints[c]);
        // SQLITE_STATIC binds without a copy, so values[i] must stay alive and unchanged until the
        // step and reset that follow; the caller owns it for the whole call.
        sqlite3_bind_text(s, 12, values[i].data(), int(values[i].size()), SQLITE_STATIC);
        sqlite3_bind_int(s, 13, r.formatNumber);
        ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
    }
    // Finalizing a null statement is a harmless no-op in SQLite, so this also runs after a failed
    // prepare.
    sqlite3_finalize(statements[0]);
    sqlite3_finalize(statements[1]);
    return ok && Exec(db, "COMMIT");
}

// Both project files come from the same stored image. The formats file is written once from the
// records. Each record's value is decoded back from the code page into UTF-8 text once, for the
// plain insert's Value column, so the timed loop does no encoding.
void BM_ImportVsPlainInsert(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString importPath = dir.filePath(QStringLiteral("Import.mdb"));
    const QString plainPath = dir.filePath(QStringLiteral("Plain.mdb"));
    const QString formatsPath = dir.filePath(QStringLiteral("LabelFormats.dat"));
    if (!WriteStoredImage(QStringLiteral("BasePlus"), importPath)
        || !WriteStoredImage(QStringLiteral("BasePlus"), plainPath)) {
        state.SkipWithError("cannot write the project");
        return;
    }
    const std::vector<LabelFormatRecord> records = MakeRecords();
    QByteArray bytes;
    std::vector<std::string> values;
    const AnsiCodePage codePage = AnsiCodePage::Windows1251();
    for (const LabelFormatRecord &record : records) {
        record.AppendTo(bytes);
        values.push_back(codePage.Decode(record.value).toStdString());
    }
    QFile file(formatsPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the label formats");
        return;
    }
    file.close();

    sqlite3 *plain = nullptr;
    if (sqlite3_open(plainPath.toUtf8().constData(), &plain) != SQLITE_OK) {
        state.SkipWithError("sqlite3 could not open the project");
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench");
        db.setDatabaseName(importPath);
        if (!db.open()) {
            state.SkipWithError("Qt SQL could not open the project");
            return;
        }
        double importSeconds = 0;
        double plainSeconds = 0;
        for (auto _ : state) {
            // Alternating which runs first, so neither always meets the
            // other's disk writes still in flight.
            const bool plainFirst = state.iterations() % 2 == 0;
            double plainTime = 0;
            double importTime = 0;
            bool plainOk = false;
            EditorImportResult result;
            // The two turns time one run each. For example, iterations() = 3 makes plainFirst
            // false, so the import runs on turn 0 and the plain insert on turn 1.
            for (int turn = 0; turn < 2; ++turn) {
                const auto start = Clock::now();
                if ((turn == 0) == plainFirst) {
                    plainOk = PlainInsert(plain, records, values);
                    plainTime = std::chrono::duration<double>(Clock::now() - start).count();
                } else {
                    result = ImportEditorLabelFormats(db, formatsPath, 40);
                    importTime = std::chrono::duration<double>(Clock::now() - start).count();
                }
            }
            if (!plainOk || result.code != kEditorImportOk) {
                state.SkipWithError("import or plain insert failed");
                break;
            }
            // Only the import's time counts as the iteration's manual time. The plain insert's
            // time just feeds the counters.
            state.SetIterationTime(importTime);
            importSeconds += importTime;
            plainSeconds += plainTime;
        }
        // plainSeconds stays 0 when the loop broke on its first iteration, which would make the
        // ratio a division by zero. Otherwise the counters are per-iteration means.
        if (plainSeconds > 0) {
            const double iterations = double(state.iterations());
            state.counters["import_ms"] = 1000.0 * importSeconds / iterations;
            state.counters["plain_ms"] = 1000.0 * plainSeconds / iterations;
            state.counters["ratio"] = importSeconds / plainSeconds;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    sqlite3_close(plain);
}

} // namespace

// With manual time, MinTime 3.0 keeps iterating until about three seconds of import time have
// accumulated.
BENCHMARK(BM_ImportVsPlainInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char **argv)
{
    // Qt SQL needs a core application object to exist, and this one outlives every benchmark.
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
