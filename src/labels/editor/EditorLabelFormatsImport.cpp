/*
 * Checks the editor's LabelFormats file and replaces both template tables with its first ten
 * templates. CheckFormats reads and decodes the file and checks names, completeness and count
 * before anything is written. It leaves the template starts, plus an end index, for
 * ReplaceTemplateRows. The import runs that replacement through the raw SQLite handle inside a Qt
 * transaction, so a failure rolls the tables back. Names are compared as Windows-1251 bytes and
 * stored as decoded text.
 */
#include "labels/editor/EditorLabelFormatsImport.h"

#include "labels/AnsiCodePage.h"
#include "labels/editor/EditorLabelFormats.h"
#include "project/SqliteHandle.h"

#include <QFile>
#include <QSqlError>
#include <QVariant>

#include <sqlite3.h>

namespace {

// -3 when a name is not one of the ten, or the first ten are not the ten in order.
bool NamesKept(const EditorLabelFormats &formats, const QList<QByteArray> &names)
{
    // Every name row, wherever it sits, must carry one of the ten names.
    for (const LabelFormatRecord &record : formats.records)
        if (record.valueCode == 0 && !names.contains(record.value))
            return false;
    const QList<int> starts = formats.TemplateStarts();
    // Each of the first templates must hold a name row, and its first name row must carry the name
    // for that position; for example, the fourth template needs the fourth name.
    for (int t = 0; t < starts.size() && t < names.size(); ++t) {
        const int end = t + 1 < starts.size() ? starts.at(t + 1) : int(formats.records.size());
        bool named = false;
        for (int i = starts.at(t); i < end && !named; ++i) {
            const LabelFormatRecord &record = formats.records.at(i);
            if (record.valueCode == 0) {
                if (record.value != names.at(t))
                    return false;
                named = true;
            }
        }
        if (!named)
            return false;
    }
    return true;
}

constexpr const char *kInsertColumns =
    " (ID, FormatNumber, Button, FormatHeight, PrintDirection, ValueCode, X, Y, Height, Width, "
    "Scale, Value, LabelID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

class Statement
{
public:
    // On a failed prepare the statement stays null, which callers test through get(); finalizing a
    // null statement does nothing, and copying is deleted so each statement is finalized once.
    Statement(sqlite3 *db, const QByteArray &sql)
    {
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &m_statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Deletes both tables and appends the first ten templates; false with error
// set on the first refusal. Runs inside the caller's transaction.
bool ReplaceTemplateRows(sqlite3 *db, const EditorLabelFormats &formats, const QList<int> &starts,
                         int formatHeight, const AnsiCodePage &codePage, QString &error)
{
    const auto fail = [&] {
        error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    };
    // Both tables are emptied before any insert, so a later failure relies on the caller's
    // rollback to restore them.
    for (const char *sql : {"DELETE FROM MainTemplates", "DELETE FROM TotalTemplates"})
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            return fail();
    const Statement insertMain(db, QByteArray("INSERT INTO MainTemplates") + kInsertColumns);
    const Statement insertTotal(db, QByteArray("INSERT INTO TotalTemplates") + kInsertColumns);
    if (!insertMain.get() || !insertTotal.get())
        return fail();
    for (int t = 0; t < EditorLabelFormats::kTemplateCount; ++t) {
        sqlite3_stmt *insert = (t < 5 ? insertMain : insertTotal).get();
        // starts needs an entry after the tenth template; an eleventh template's records lie past
        // starts.at(10) and are not inserted.
        for (int i = starts.at(t); i < starts.at(t + 1); ++i) {
            const LabelFormatRecord &record = formats.records.at(i);
            // ID is the record's index in the file plus one, so it is unique across both tables
            // and follows file order. Button is the position within its block, so the eighth
            // template becomes Button 3 of TotalTemplates. These numbers fill columns 1 to 11.
            const int numbers[] = {i + 1,
                                   record.formatNumber,
                                   t % 5 + 1,
                                   formatHeight,
                                   record.printDirection,
                                   record.valueCode,
                                   record.x,
                                   record.y,
                                   record.height,
                                   record.width,
                                   record.scale};
            int column = 1;
            for (const int number : numbers)
                sqlite3_bind_int(insert, column++, number);
            const QString value = codePage.Decode(record.value);
            // The length is in bytes, two per UTF-16 unit; SQLITE_TRANSIENT makes SQLite copy the
            // text, since value ends with this iteration.
            sqlite3_bind_text16(insert, column++, value.utf16(), int(value.size() * 2),
                                SQLITE_TRANSIENT);
            // LabelID, column 13, repeats the record's FormatNumber.
            sqlite3_bind_int(insert, column, record.formatNumber);
            const int stepped = sqlite3_step(insert);
            // Reset after every row so the statement can run again with new bindings; stepped
            // keeps the result across the reset.
            sqlite3_reset(insert);
            if (stepped != SQLITE_DONE)
                return fail();
        }
    }
    return true;
}

} // namespace

namespace {

// The checks of the read-back, before anything is written; on Ok, starts
// holds the first record of each template and the end of the tenth.
int CheckFormats(const QString &filePath, const AnsiCodePage &codePage, EditorLabelFormats &formats,
                 QList<int> &starts)
{
    QFile file(filePath);
    // The order of checks decides which code a file gets: a renamed template is reported before a
    // cut one, and a cut one before too few templates.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return kEditorImportMissing;
    const QByteArray bytes = file.readAll();
    if (bytes.size() <= 6)
        return kEditorImportTooShort;

    QList<QByteArray> names;
    // Names are encoded once into code-page bytes so they compare directly with the undecoded
    // record values.
    for (const QString &name : EditorTemplateNames())
        names.append(codePage.Encode(name));
    formats = EditorLabelFormats::Read(bytes);
    if (!NamesKept(formats, names))
        return kEditorImportRenamed;
    if (!formats.FirstTemplatesComplete())
        return kEditorImportCut;
    starts = formats.TemplateStarts();
    if (starts.size() < EditorLabelFormats::kTemplateCount)
        return kEditorImportTooFew;
    // The appended record count closes the last template, so starts.at(t + 1) is valid for every t
    // below ten.
    starts.append(int(formats.records.size()));
    return kEditorImportOk;
}

} // namespace

int CheckEditorLabelFormats(const QString &filePath)
{
    EditorLabelFormats formats;
    QList<int> starts;
    // Runs the same checks as the import and discards the records, so nothing is written.
    return CheckFormats(filePath, AnsiCodePage::Windows1251(), formats, starts);
}

EditorImportResult ImportEditorLabelFormats(QSqlDatabase &db, const QString &filePath,
                                            int formatHeight)
{
    const AnsiCodePage codePage = AnsiCodePage::Windows1251();
    EditorLabelFormats formats;
    QList<int> starts;
    const int checked = CheckFormats(filePath, codePage, formats, starts);
    if (checked != kEditorImportOk)
        return {checked, QString()};

    // The rows go in through SQLite itself: Qt's per-row binding costs more
    // than the whole insert.
    sqlite3 *handle = SqliteHandle(db);
    if (!handle)
        return {kEditorImportDatabaseError,
                QStringLiteral("the project is not an SQLite database")};
    // ReplaceTemplateRows empties both tables before inserting, so it must run inside this
    // transaction.
    if (!db.transaction())
        return {kEditorImportDatabaseError, db.lastError().text()};
    QString error;
    if (!ReplaceTemplateRows(handle, formats, starts, formatHeight, codePage, error)) {
        db.rollback();
        return {kEditorImportDatabaseError, error};
    }
    if (!db.commit()) {
        // The error text is taken before the rollback, which could replace lastError.
        error = db.lastError().text();
        db.rollback();
        return {kEditorImportDatabaseError, error};
    }
    return {kEditorImportOk, QString()};
}
