/*
 * Reads a spreadsheet or CSV file into goods, then swaps them for the project's Goods rows.
 * PrepareGoodsImport reads the file and turns each read error into a user message; cell faults
 * also fill faultRow and faultColumn. It then converts the sheet with ConvertSheetToGoods and
 * touches no database. ApplyGoodsImport hands the prepared goods to ReplaceGoods, which opens a
 * transaction, lets WriteGoods delete every row and insert the new ones through a raw SQLite
 * statement, and then commits or rolls back. ImportGoodsFromSpreadsheet runs both halves, loading
 * the template choices from the same database first.
 */
#include "goods/GoodsImport.h"

#include "goods/CsvReader.h"
#include "goods/GoodsImportTexts.h"
#include "goods/PriceText.h"
#include "goods/SheetReader.h"
#include "project/ProjectCompaction.h"
#include "project/SqliteHandle.h"

#include <QByteArray>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QVariant>

#include <array>
#include <charconv>

#include <sqlite3.h>

namespace {

// A sheet with fewer read columns fails before any conversion; seven is the number of columns
// ConvertSheetToGoods reads.
constexpr int kSheetColumns = 7;

QString ErrorText(const QSqlError &error)
{
    const QString text = error.text().trimmed();
    // A blank driver text would leave the user's message empty, so a fixed text is returned
    // instead.
    return text.isEmpty() ? QStringLiteral("неизвестная ошибка базы данных") : text;
}

// The texts of one good as UTF-8, the database's encoding, written into
// buffers reused from row to row: cheaper than SQLite's own conversion of
// UTF-16. An empty cell is empty text, as the goods panel stores it, never
// NULL.
class Utf8Binder
{
public:
    int Bind(sqlite3_stmt *statement, int index, const QString &text)
    {
        // Each parameter index gets its own slot (index modulo 12). With SQLITE_STATIC, SQLite
        // reads the bytes only when the statement steps, so the six texts bound for one row
        // (indexes 4 to 9) must each keep their own buffer until sqlite3_step.
        QByteArray &buffer = m_buffers[std::size_t(index) % m_buffers.size()];
        // A UTF-16 unit gives at most three UTF-8 bytes, and a surrogate pair gives four bytes for
        // two units, so three per unit plus one fits; e.g. a 10-unit name needs 31 bytes.
        const qsizetype needed = text.size() * 3 + 1;
        // The buffer only grows, so a later, shorter row reuses the same allocation.
        if (buffer.size() < needed)
            buffer.resize(needed);
        const char *end = Encode(text, buffer.data());
        // The length passed is the encoded byte count, so the spare room at the end is never read.
        return sqlite3_bind_text(statement, index, buffer.constData(), int(end - buffer.data()),
                                 SQLITE_STATIC);
    }

private:
    // Characters of the Basic Multilingual Plane, nearly every text, are
    // encoded here; a text with a surrogate goes to Qt's encoder, a fresh
    // stateless one: a lone surrogate becomes U+FFFD in its own text instead
    // of waiting in the encoder's state for the next good's text.
    char *Encode(const QString &text, char *out)
    {
        char *const start = out;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // The unit's value picks one, two or three bytes; e.g. 'Ж' (0x416) gives 0xC0|0x10 =
            // 0xD0, then 0x80|0x16 = 0x96.
            if (u < 0x80) {
                *out++ = char(u);
            } else if (u < 0x800) {
                *out++ = char(0xC0 | (u >> 6));
                *out++ = char(0x80 | (u & 0x3F));
            } else if (!QChar::isSurrogate(u)) {
                *out++ = char(0xE0 | (u >> 12));
                *out++ = char(0x80 | ((u >> 6) & 0x3F));
                *out++ = char(0x80 | (u & 0x3F));
            } else {
                QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
                // Encoding starts again from the text's first byte, overwriting what the loop
                // wrote, and returns the end of what the encoder appended.
                return encoder.appendToBuffer(start, text);
            }
        }
        return out;
    }

    // Twelve slots let indexes up to 11 each have a buffer of their own.
    std::array<QByteArray, 12> m_buffers;
};

// Binds all eleven placeholders of the insert for one good, with the PLU going to both ID and PLU.
// Every bind is attempted, and the first code that is not SQLITE_OK is returned.
int BindGood(sqlite3_stmt *statement, const ImportedGood &good, Utf8Binder *texts)
{
    // The code is the PLU's decimal digits, written without a QString.
    char code[16];
    // Sixteen chars hold any int's digits and sign, so to_chars has room here.
    const std::to_chars_result digits = std::to_chars(code, code + sizeof code, good.plu);
    const int results[] = {
        sqlite3_bind_int(statement, 1, good.plu),
        sqlite3_bind_int(statement, 2, good.plu),
        sqlite3_bind_text(statement, 3, code, int(digits.ptr - code), SQLITE_TRANSIENT),
        texts->Bind(statement, 4, good.name),
        texts->Bind(statement, 5, good.visibleName),
        texts->Bind(statement, 6, good.ingredients),
        texts->Bind(statement, 7, good.visibleIngredients),
        texts->Bind(statement, 8, good.price),
        texts->Bind(statement, 9, good.shelfLife),
        sqlite3_bind_int(statement, 10, good.mainLabelFormatNumber),
        sqlite3_bind_int(statement, 11, good.totalLabelFormatNumber),
    };
    for (const int result : results) {
        if (result != SQLITE_OK)
            return result;
    }
    return SQLITE_OK;
}

bool WriteGoods(const QSqlDatabase &db, const std::vector<ImportedGood> &goods, QString *error)
{
    // The delete runs inside the transaction ReplaceGoods opened, so its rollback brings the old
    // rows back.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("delete from Goods"))) {
        *error = ErrorText(query.lastError());
        return false;
    }
    // The goods go in through SQLite itself: Qt's per-value binding costs
    // more than SQLite's whole insert.
    sqlite3 *sqlite = SqliteHandle(db);
    // Without an SQLite handle the import fails before any row is inserted; the delete stays
    // uncommitted.
    if (!sqlite) {
        *error = QStringLiteral("the project is not an SQLite database");
        return false;
    }
    sqlite3_stmt *insert = nullptr;
    // The statement is prepared once and reused for every good. NameTextAlignmentID and
    // BarcodePrefix are literal 0s, which is why only eleven values are bound per row.
    if (sqlite3_prepare_v2(
            sqlite,
            "insert into Goods (ID, PLU, Code, Name, VisibleName, Ingredients, VisibleIngredients, "
            "Price, ShelfLife, NameTextAlignmentID, BarcodePrefix, MainLabelFormatNumber, "
            "TotalLabelFormatNumber) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?)",
            -1, &insert, nullptr)
        != SQLITE_OK) {
        *error = SqliteErrorText(sqlite, "Unable to execute statement");
        return false;
    }
    bool ok = true;
    Utf8Binder texts;
    for (const ImportedGood &good : goods) {
        // A bind or step failure ends the loop with SQLite's last error; the rows already inserted
        // are undone by ReplaceGoods' rollback.
        ok = BindGood(insert, good, &texts) == SQLITE_OK && sqlite3_step(insert) == SQLITE_DONE;
        if (!ok) {
            *error = SqliteErrorText(sqlite, "Unable to fetch row");
            break;
        }
        // The reset lets the same statement run for the next good, whose BindGood replaces every
        // binding.
        sqlite3_reset(insert);
    }
    // The statement is finalized on success and failure alike, before ReplaceGoods commits or
    // rolls back.
    sqlite3_finalize(insert);
    return ok;
}

// Delete and insert as one transaction; a failure rolls all of it back.
bool ReplaceGoods(QSqlDatabase db, const std::vector<ImportedGood> &goods, QString *error)
{
    if (!db.transaction()) {
        *error = ErrorText(db.lastError());
        return false;
    }
    // A commit is attempted only after every insert has succeeded.
    if (WriteGoods(db, goods, error) && db.commit()) {
        // The old catalogue's pages are free now: compact at the next start.
        RequestCompaction(db.databaseName());
        return true;
    }
    // WriteGoods sets error for its own failures; a failed commit leaves it empty, so the
    // database's error is used.
    if (error->isEmpty())
        *error = ErrorText(db.lastError());
    // This undoes both the delete and any inserted rows.
    db.rollback();
    return false;
}

} // namespace

PreparedGoodsImport PrepareGoodsImport(const QString &path, const TemplateChoices &templates,
                                       CsvEncoding csvEncoding)
{
    PreparedGoodsImport prepared;
    GoodsImportResult &result = prepared.result;
    // The file's name alone decides the reader: CSV files are read in the chosen encoding, and
    // every other file is read as a workbook.
    const SheetReadResult read =
        IsCsvPath(path) ? ReadCsvSheet(path, csvEncoding) : ReadSheet(path);
    // The cell address is reported as the file wrote it; no fault cell is set because the position
    // is not a usable cell.
    if (read.error == SheetReadError::OutsideSheet) {
        result.message = GoodsImportTexts::CellOutsideSheet(read.placeRow, read.placeColumn);
        return prepared;
    }
    // CSV faults point at a cell, so their position is copied into the result alongside the
    // message.
    if (read.error == SheetReadError::StrayQuote || read.error == SheetReadError::BadCharacter) {
        result.message = read.error == SheetReadError::StrayQuote
                             ? GoodsImportTexts::StrayQuote(read.faultRow, read.faultColumn)
                             : GoodsImportTexts::BadCharacter(read.faultRow, read.faultColumn,
                                                              read.textEncoding);
        result.faultRow = read.faultRow;
        result.faultColumn = read.faultColumn;
        return prepared;
    }
    if (!read.Ok()) {
        result.message = GoodsImportTexts::ReadFailed(read.error, path);
        return prepared;
    }
    // The note is kept from here on, even when a later step fails.
    result.note = read.sheet.note;
    // E.g. a three-column sheet stops here with TooFewColumns(path, 3).
    if (read.sheet.columnCount < kSheetColumns) {
        result.message = GoodsImportTexts::TooFewColumns(path, read.sheet.columnCount);
        return prepared;
    }
    ImportFaultCell faultCell;
    // The current locale's separator decides how prices are written. On failure the conversion has
    // already set the message; faultCell stays 0, 0 when the fault is not a cell's.
    if (!ConvertSheetToGoods(read.sheet, templates, LocaleDecimalSeparator(), &prepared.goods,
                             &result.message, &faultCell)) {
        result.faultRow = faultCell.row;
        result.faultColumn = faultCell.column;
        return prepared;
    }
    result.ok = true;
    result.goodsCount = int(prepared.goods.size());
    return prepared;
}

GoodsImportResult ApplyGoodsImport(const QSqlDatabase &db, const PreparedGoodsImport &prepared)
{
    // A failed preparation is returned unchanged, without touching the database.
    GoodsImportResult result = prepared.result;
    if (!result.ok)
        return result;
    QString error;
    if (!ReplaceGoods(db, prepared.goods, &error)) {
        result.ok = false;
        // The count is reset because nothing was written.
        result.goodsCount = 0;
        result.message = GoodsImportTexts::WriteFailed(error);
    }
    return result;
}

GoodsImportResult ImportGoodsFromSpreadsheet(const QSqlDatabase &db, const QString &path,
                                             int labelHeight, CsvEncoding csvEncoding)
{
    // The templates are read from the database before the file is read.
    return ApplyGoodsImport(
        db, PrepareGoodsImport(path, TemplateChoices::Load(db, labelHeight), csvEncoding));
}
