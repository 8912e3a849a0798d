#pragma once

#include "upload/GoodsRowSource.h"
#include "upload/ScaleImageInputs.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// Reads the rows the scale data images are built from out of a project
// database into plain structs. Every function returns false with a message
// in *error when the database cannot be read (missing table or column, not
// a database).
namespace ScaleImageReader {

// The Goods columns the images use, "ID, Code, ...", for a caller's own
// select of the goods it shows.
QString GoodsColumnList();
// All goods in table order.
bool ReadAllGoods(const QSqlDatabase &db, std::vector<GoodsRow> &goods, QString *error);
// The goods of an executed query that selects at least the columns of
// GoodsColumnList(), in its order (the goods page passes its current view).
bool ReadGoods(QSqlQuery &query, std::vector<GoodsRow> &goods, QString *error);
// Goods.Code by Goods.ID for the goods on the keys, the only codes looked up:
// a keyed read each, so a large catalogue costs nothing here.
bool ReadGoodsCodes(const QSqlDatabase &db, const std::vector<KeypadRow> &keys,
                    QHash<qint64, QString> &codes, QString *error);
// "MainTemplates" or "TotalTemplates" in table order.
bool ReadTemplates(const QSqlDatabase &db, const QString &table, std::vector<TemplateRow> &rows,
                   QString *error);
bool ReadSettings(const QSqlDatabase &db, SettingsRows &settings, QString *error);
bool ReadKeypad(const QSqlDatabase &db, std::vector<KeypadRow> &keys, QString *error);

// Everything but the goods list, the indication type and the build time,
// which the caller decides.
bool ReadProjectParts(const QSqlDatabase &db, ScaleImageInputs &inputs, QString *error);

// Goods read one row at a time through a forward-only query, so that a build
// that stops at a full goods image reads no further.
class GoodsReader : public GoodsRowSource
{
public:
    GoodsReader() = default;
    ~GoodsReader() override;
    GoodsReader(const GoodsReader &) = delete;
    GoodsReader &operator=(const GoodsReader &) = delete;

    // All goods in table order, stepped through the connection's own SQLite
    // handle (a row read equals the same row read through Qt SQL).
    bool OpenAll(const QSqlDatabase &db, QString *error);
    // The goods of the caller's executed query (see ReadGoods); it must
    // outlive the reader.
    bool OpenQuery(QSqlQuery &query, QString *error);

    bool Next(GoodsRow &row) override;

    // Rows handed out so far.
    int RowsFetched() const { return m_fetched; }
    // The read error, empty when none.
    QString Error() const { return m_error; }

private:
    bool NextOfStatement(GoodsRow &row);
    bool NextOfQuery(GoodsRow &row);
    // Ends the whole-table read: SQLite's read lock goes with it.
    void Finalize();

    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    bool m_utf8 = true;
    QSqlQuery *m_query = nullptr;
    int m_columns[19] = {};
    int m_fetched = 0;
    QString m_error;
};

} // namespace ScaleImageReader
