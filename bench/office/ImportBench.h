#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sqlite3.h>

namespace benchmark {
class State;
}

// What the goods import benchmarks share: two projects made empty from the
// same stored image, the import timed against a baseline in the same
// iterations, and the baseline's plain one-transaction insert.
namespace ImportBench {

// The project the import fills and the one the baseline fills; false with a
// message on standard error.
bool WriteProjects(const QString &project, const QString &baselineProject);

// Every good deleted and count rows inserted in one transaction with the
// plain SQLite C API; bind(statement, plu) binds parameters 3 to 9 (Code,
// Name, VisibleName, Ingredients, VisibleIngredients, Price, ShelfLife).
void InsertPlain(const QString &baselineProject, int count,
                 const std::function<void(sqlite3_stmt *, int plu)> &bind);

// The texts of one good as the import stores them, in UTF-8, made before any
// clock starts so that the baseline's insert times the insert alone.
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

// Binds parameters 3 to 9 to the good's texts, which outlive the step.
void BindPlainGood(sqlite3_stmt *insert, const PlainGood &good);

// Per iteration: baseline(), then the import of file at 40 mm, which must
// bring count goods. Counters import_ms, baseline_ms,
// ratio_import_to_baseline and cpu_ratio (the same in processor time).
void TimeImport(benchmark::State &state, const QString &project, const QString &file, int count,
                const std::function<void()> &baseline);

} // namespace ImportBench
