#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The cells of the current row of a stepped SQLite statement, read as Qt
// SQL's SQLite driver hands them out and then through CellValues, so a row
// read here equals the same row read through QSqlQuery. Integers, NULLs and
// well-formed UTF-8 text of a UTF-8 database skip the driver's QVariant and
// SQLite's UTF-16 conversion; every other cell takes the driver's way.
class StatementCells
{
public:
    StatementCells(sqlite3_stmt *statement, bool utf8Database)
        : m_statement(statement), m_utf8(utf8Database)
    {
    }

    // Whether db keeps its texts as UTF-8 (then Text reads them without
    // conversion); false when that cannot be told.
    static bool Utf8Database(sqlite3 *db);

    // The cell as Qt's driver hands it out.
    QVariant Value(int column) const;

    qint64 Int(int column) const;
    std::optional<qint64> OptionalInt(int column) const;
    QString Text(int column) const;
    QDateTime DateTime(int column) const;

private:
    QVariant ValueOfType(int column, int type) const;

    sqlite3_stmt *m_statement;
    bool m_utf8;
};
