/*
 * Reads the project tables the scale images are built from into plain row structs, by two routes.
 * Qt SQL queries read Settings, Keypad and a caller's own goods query. The connection's own SQLite
 * handle reads the whole Goods table, the templates and the per-key code lookups. Both goods
 * routes fill a GoodsRow through DecodeGoods. GoodsReader hands goods out one row at a time and
 * keeps its error, so a build can stop early; ReadGoods and ReadAllGoods just drain it into a
 * vector. ReadProjectParts chains the other readers.
 */
#include "upload/ScaleImageReader.h"

#include "project/SqliteHandle.h"
#include "upload/CellValues.h"
#include "upload/StatementCells.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>

namespace ScaleImageReader {

namespace {

using CellValues::Int;
using CellValues::OptionalInt;
using CellValues::Text;

// Message for a connection that yields no SQLite handle, used by every raw-SQLite path.
const QString kNotSqlite = QStringLiteral("the project is not an open SQLite database");

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool Run(QSqlQuery &query, const QString &sql, QString *error)
{
    // Forward-only before exec, because each of these queries is read once in order and earlier
    // rows are never revisited.
    query.setForwardOnly(true);
    if (query.exec(sql))
        return true;
    SetError(error, query.lastError().text());
    return false;
}

// Column positions by name; false (with the missing name) when one is absent.
template <size_t N>
bool Columns(const QSqlQuery &query, const char *const (&names)[N], int (&positions)[N],
             QString *error)
{
    const QSqlRecord record = query.record();
    // Looks up each name in the result record, and the first absent one stops the lookup. Example:
    // a query without BarcodePrefix fails with "column BarcodePrefix is missing", and later
    // positions stay unset.
    for (size_t i = 0; i < N; ++i) {
        positions[i] = record.indexOf(QLatin1String(names[i]));
        if (positions[i] < 0) {
            SetError(error, QStringLiteral("column %1 is missing").arg(QLatin1String(names[i])));
            return false;
        }
    }
    return true;
}

bool Finished(const QSqlQuery &query, QString *error)
{
    // A false next() cannot tell the end of the rows from a failed fetch. An error left on the
    // query marks the failure.
    if (!query.lastError().isValid())
        return true;
    SetError(error, query.lastError().text());
    return false;
}

// Order matters. OpenAll reads these columns by position and DecodeGoods takes c[0] to c[18] in
// this order, so adding, moving or removing a name needs both changed.
const char *const kGoodsColumns[] = {"ID",
                                     "Code",
                                     "BasicUnit",
                                     "Price",
                                     "TareWeight",
                                     "UnitWeight",
                                     "GoodsTypeID",
                                     "AdditionPercent",
                                     "NameTextAlignmentID",
                                     "BestBefore",
                                     "ShelfLife",
                                     "CertificationCode",
                                     "BarcodePrefix",
                                     "Name",
                                     "Ingredients",
                                     "PLU",
                                     "Barcode",
                                     "MainLabelFormatNumber",
                                     "TotalLabelFormatNumber"};

// ReadTemplates reads these as cells 0 to 9, in this order.
const char *const kTemplateColumns[] = {
    "FormatNumber", "PrintDirection", "ValueCode",     "X",    "Y", "Height",
    "Width",        "Scale",          "BarcodePrefix", "Value"};

template <size_t N> QString ColumnList(const char *const (&columns)[N])
{
    QStringList names;
    for (const char *column : columns)
        names << QLatin1String(column);
    // Example: the template list gives "FormatNumber, PrintDirection, ValueCode, X, ...".
    return names.join(QStringLiteral(", "));
}

// "select <columns> from <table>": only the columns the images use (the
// long one-line forms of the goods texts are not read), in table order.
template <size_t N> QString SelectSql(const char *const (&columns)[N], const QString &table)
{
    return QStringLiteral("select ") + ColumnList(columns) + QStringLiteral(" from ") + table;
}

// Steps sql to its end through the connection's own SQLite handle, handing
// each row to readRow; false with SQLite's message, worded as Qt SQL words it.
template <class ReadRow>
bool StepAll(const QSqlDatabase &db, const QByteArray &sql, QString *error, ReadRow readRow)
{
    sqlite3 *handle = SqliteHandle(db);
    if (!handle) {
        SetError(error, kNotSqlite);
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &statement, nullptr)
        != SQLITE_OK) {
        SetError(error, SqliteErrorText(handle, "Unable to execute statement"));
        // A failed prepare can leave the statement null, and sqlite3_finalize on null does
        // nothing.
        sqlite3_finalize(statement);
        return false;
    }
    // One cell reader wraps the statement for the whole loop. Each step moves it to the next row,
    // so readRow must take what it needs during its own call.
    const StatementCells cells(statement, StatementCells::Utf8Database(handle));
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW)
        readRow(cells);
    // Any step result other than SQLITE_DONE ends the loop as a failure. Rows already handed to
    // readRow stay with the caller.
    if (stepped != SQLITE_DONE)
        SetError(error, SqliteErrorText(handle, "Unable to fetch row"));
    // The statement is finalized on both success and failure.
    sqlite3_finalize(statement);
    return stepped == SQLITE_DONE;
}

} // namespace

QString GoodsColumnList()
{
    return ColumnList(kGoodsColumns);
}

namespace {

// Cell readers for DecodeGoods: a Qt SQL query's current row.
class QueryCells
{
public:
    // Holds only a reference, so the query must stay on its current row while the cells are read.
    explicit QueryCells(const QSqlQuery &query) : m_query(query) {}
    qint64 Int(int column) const { return CellValues::Int(m_query.value(column)); }
    std::optional<qint64> OptionalInt(int column) const
    {
        return CellValues::OptionalInt(m_query.value(column));
    }
    QString Text(int column) const { return CellValues::Text(m_query.value(column)); }
    QDateTime DateTime(int column) const { return CellValues::DateTime(m_query.value(column)); }

private:
    const QSqlQuery &m_query;
};

// Takes either QueryCells or StatementCells, so both goods routes fill a row the same way. c maps
// each kGoodsColumns position to a result column: the identity for OpenAll, and looked-up
// positions for OpenQuery. Only the two label format numbers are read as optional.
template <class Cells>
void DecodeGoods(const Cells &cells, const int (&c)[std::size(kGoodsColumns)], GoodsRow &row)
{
    row.id = cells.Int(c[0]);
    row.code = cells.Text(c[1]);
    row.basicUnit = cells.Text(c[2]);
    row.price = cells.Text(c[3]);
    row.tareWeight = cells.Int(c[4]);
    row.unitWeight = cells.Int(c[5]);
    row.goodsTypeId = cells.Int(c[6]);
    row.additionPercent = cells.Int(c[7]);
    row.nameTextAlignmentId = cells.Int(c[8]);
    row.bestBefore = cells.DateTime(c[9]);
    row.shelfLife = cells.Text(c[10]);
    row.certificationCode = cells.Text(c[11]);
    row.barcodePrefix = cells.Int(c[12]);
    row.name = cells.Text(c[13]);
    row.ingredients = cells.Text(c[14]);
    row.plu = cells.Int(c[15]);
    row.barcode = cells.Text(c[16]);
    row.mainLabelFormatNumber = cells.OptionalInt(c[17]);
    row.totalLabelFormatNumber = cells.OptionalInt(c[18]);
}

} // namespace

// m_columns in the header is sized 19 by hand, and this check keeps the column list's length
// matched to it.
static_assert(std::size(kGoodsColumns) == 19, "GoodsReader::m_columns holds one per column");

// Appends to goods without clearing it first. On a failed fetch, the rows read before it stay in
// goods.
bool ReadGoods(QSqlQuery &query, std::vector<GoodsRow> &goods, QString *error)
{
    GoodsReader reader;
    if (!reader.OpenQuery(query, error))
        return false;
    // One row object is reused for every read, and push_back stores a copy of each.
    GoodsRow row;
    while (reader.Next(row))
        goods.push_back(row);
    // The query's last error carries the same text NextOfQuery stored in the reader.
    return Finished(query, error);
}

bool ReadAllGoods(const QSqlDatabase &db, std::vector<GoodsRow> &goods, QString *error)
{
    GoodsReader reader;
    if (!reader.OpenAll(db, error))
        return false;
    GoodsRow row;
    while (reader.Next(row))
        goods.push_back(row);
    // The reader's error is empty exactly when the statement reached SQLITE_DONE, so an empty
    // message means every row was read.
    SetError(error, reader.Error());
    return reader.Error().isEmpty();
}

GoodsReader::~GoodsReader()
{
    // Finalizing here ends any unfinished whole-table read along with its read lock.
    Finalize();
}

void GoodsReader::Finalize()
{
    sqlite3_finalize(m_statement);
    // Nulled so that a second call, from a reopen or the destructor, finalizes nothing.
    m_statement = nullptr;
}

bool GoodsReader::OpenAll(const QSqlDatabase &db, QString *error)
{
    // Reopening drops any earlier statement and query and resets the count and the error, so one
    // reader can be reused.
    Finalize();
    m_query = nullptr;
    m_fetched = 0;
    m_error.clear();
    m_handle = SqliteHandle(db);
    if (!m_handle) {
        SetError(error, kNotSqlite);
        return false;
    }
    // The columns come in kGoodsColumns order; one missing fails the prepare.
    for (int i = 0; i < int(std::size(kGoodsColumns)); ++i)
        m_columns[i] = i;
    const QByteArray sql = SelectSql(kGoodsColumns, QStringLiteral("Goods")).toUtf8();
    if (sqlite3_prepare_v2(m_handle, sql.constData(), int(sql.size()), &m_statement, nullptr)
        != SQLITE_OK) {
        SetError(error, SqliteErrorText(m_handle, "Unable to execute statement"));
        // Finalize clears whatever the failed prepare left, so Next finds no statement and returns
        // false.
        Finalize();
        return false;
    }
    // Texts of a UTF-16 database come through SQLite's UTF-16 side, as Qt reads them.
    m_utf8 = StatementCells::Utf8Database(m_handle);
    return true;
}

bool GoodsReader::OpenQuery(QSqlQuery &query, QString *error)
{
    Finalize();
    m_handle = nullptr;
    m_query = &query;
    m_fetched = 0;
    m_error.clear();
    // m_statement stays null, which is how Next picks the query route. The positions come from the
    // caller's query, which may select more columns or list them in another order.
    return Columns(*m_query, kGoodsColumns, m_columns, error);
}

bool GoodsReader::Next(GoodsRow &row)
{
    // Once an error is stored, every later call returns false without touching the source.
    if (!m_error.isEmpty())
        return false;
    // With neither a statement nor a query, Next returns false. This covers a reader that was
    // never opened and a whole-table read that has already ended.
    const bool read = m_statement ? NextOfStatement(row) : m_query && NextOfQuery(row);
    if (read)
        ++m_fetched;
    return read;
}

bool GoodsReader::NextOfStatement(GoodsRow &row)
{
    const int stepped = sqlite3_step(m_statement);
    if (stepped == SQLITE_ROW) {
        DecodeGoods(StatementCells(m_statement, m_utf8), m_columns, row);
        return true;
    }
    if (stepped != SQLITE_DONE)
        m_error = SqliteErrorText(m_handle, "Unable to fetch row");
    // Both the end of the rows and an error finalize at once, releasing the read lock before the
    // reader is destroyed. Later calls then find no statement and return false.
    Finalize();
    return false;
}

bool GoodsReader::NextOfQuery(GoodsRow &row)
{
    // Unlike the statement route, the query is not closed here, because it belongs to the caller.
    if (!m_query->next()) {
        if (m_query->lastError().isValid())
            m_error = m_query->lastError().text();
        return false;
    }
    DecodeGoods(QueryCells(*m_query), m_columns, row);
    return true;
}

bool ReadGoodsCodes(const QSqlDatabase &db, const std::vector<KeypadRow> &keys,
                    QHash<qint64, QString> &codes, QString *error)
{
    // Up to 88 keyed reads: through SQLite itself, Qt's prepare and bind
    // would cost more than the reads.
    sqlite3 *handle = SqliteHandle(db);
    if (!handle) {
        SetError(error, kNotSqlite);
        return false;
    }
    sqlite3_stmt *query = nullptr;
    if (sqlite3_prepare_v2(handle, "select Code from Goods where ID = ?", -1, &query, nullptr)
        != SQLITE_OK) {
        SetError(error, SqliteErrorText(handle, "Unable to execute statement"));
        return false;
    }
    // The encoding is checked once, not per key.
    const bool utf8 = StatementCells::Utf8Database(handle);
    bool ok = true;
    for (const KeypadRow &key : keys) {
        // Keys without goods and goods already in codes cost no read. These include a second key
        // for the same good and a code the caller put in beforehand. Example: goods IDs 7, 7 and
        // none give one read.
        if (!key.goodsId || codes.contains(*key.goodsId))
            continue;
        sqlite3_bind_int64(query, 1, *key.goodsId);
        const int stepped = sqlite3_step(query);
        // An ID with no Goods row steps straight to SQLITE_DONE and simply gets no entry.
        if (stepped == SQLITE_ROW)
            codes.insert(*key.goodsId, StatementCells(query, utf8).Text(0));
        else if (stepped != SQLITE_DONE)
            ok = false;
        // Reset after every read so the statement can be bound again. A failed step or reset stops
        // the loop, and the codes found so far stay in codes.
        if (!ok || sqlite3_reset(query) != SQLITE_OK) {
            SetError(error, SqliteErrorText(handle, "Unable to fetch row"));
            ok = false;
            break;
        }
    }
    sqlite3_finalize(query);
    return ok;
}

bool ReadTemplates(const QSqlDatabase &db, const QString &table, std::vector<TemplateRow> &rows,
                   QString *error)
{
    // Only the two known names pass, because the table name is pasted into the SQL text.
    if (table != QLatin1String("MainTemplates") && table != QLatin1String("TotalTemplates")) {
        SetError(error, QStringLiteral("not a template table: %1").arg(table));
        return false;
    }
    // Through SQLite itself: logos make some of these texts long.
    return StepAll(db, SelectSql(kTemplateColumns, table).toUtf8(), error,
                   [&rows](const StatementCells &cells) {
                       TemplateRow row;
                       // Cells are read by position, which works because SelectSql lists the
                       // columns in kTemplateColumns order.
                       row.formatNumber = cells.Int(0);
                       row.printDirection = cells.Int(1);
                       row.valueCode = cells.Int(2);
                       row.x = cells.Int(3);
                       row.y = cells.Int(4);
                       row.height = cells.Int(5);
                       row.width = cells.Int(6);
                       row.scale = cells.Int(7);
                       row.barcodePrefix = cells.Int(8);
                       row.value = cells.Text(9);
                       rows.push_back(std::move(row));
                   });
}

bool ReadSettings(const QSqlDatabase &db, SettingsRows &settings, QString *error)
{
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("select Name, Value from Settings"), error))
        return false;
    while (query.next()) {
        const QVariant value = query.value(1);
        // A null Value is kept as nullopt, apart from an empty text.
        settings.Set(Text(query.value(0)),
                     value.isNull() ? std::nullopt : std::optional<QString>(value.toString()));
    }
    return Finished(query, error);
}

bool ReadKeypad(const QSqlDatabase &db, std::vector<KeypadRow> &keys, QString *error)
{
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("select Key, GoodsID from Keypad"), error))
        return false;
    while (query.next())
        keys.push_back(KeypadRow{Int(query.value(0)), OptionalInt(query.value(1))});
    return Finished(query, error);
}

bool ReadProjectParts(const QSqlDatabase &db, ScaleImageInputs &inputs, QString *error)
{
    // Stops at the first failing read and leaves that read's error; inputs keep the parts read
    // before it. ReadGoodsCodes comes last because it needs the keys ReadKeypad has just filled.
    return ReadTemplates(db, QStringLiteral("MainTemplates"), inputs.mainTemplates, error)
           && ReadTemplates(db, QStringLiteral("TotalTemplates"), inputs.totalTemplates, error)
           && ReadSettings(db, inputs.settings, error) && ReadKeypad(db, inputs.keypad, error)
           && ReadGoodsCodes(db, inputs.keypad, inputs.goodsCodes, error);
}

} // namespace ScaleImageReader
