#include "upload/StatementCells.h"

#include "upload/CellValues.h"

#include <QByteArray>

#include <cstring>

#include <sqlite3.h>

bool StatementCells::Utf8Database(sqlite3 *db)
{
    sqlite3_stmt *encoding = nullptr;
    bool utf8 = false;
    if (sqlite3_prepare_v2(db, "pragma encoding", -1, &encoding, nullptr) == SQLITE_OK
        && sqlite3_step(encoding) == SQLITE_ROW)
        utf8 =
            qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(encoding, 0)), "UTF-8") == 0;
    sqlite3_finalize(encoding);
    return utf8;
}

QVariant StatementCells::Value(int column) const
{
    return ValueOfType(column, sqlite3_column_type(m_statement, column));
}

QVariant StatementCells::ValueOfType(int column, int type) const
{
    // As Qt's SQLite driver fills its row: doubles under its default
    // precision policy, NULL as a null QString, other texts through UTF-16.
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    default:
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                       sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
    }
}

qint64 StatementCells::Int(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(m_statement, column);
    if (type == SQLITE_NULL)
        return 0;
    return CellValues::Int(ValueOfType(column, type));
}

std::optional<qint64> StatementCells::OptionalInt(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_INTEGER)
        return sqlite3_column_int64(m_statement, column);
    if (type == SQLITE_NULL)
        return std::nullopt;
    return CellValues::OptionalInt(ValueOfType(column, type));
}

QString StatementCells::Text(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_NULL)
        return QString();
    if (type == SQLITE_TEXT && m_utf8) {
        const auto *bytes =
            reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        // Qt's UTF-8 decoder and SQLite's UTF-16 conversion part ways on
        // malformed sequences (Qt's U+FFFD marks them), on U+FFFE and U+FFFF
        // and on a leading byte order mark (both begin with byte EF, as does
        // little else): such texts take the driver's way.
        if (bytes && !std::memchr(bytes, 0xEF, size_t(size))) {
            QString text = QString::fromUtf8(bytes, size);
            if (!text.contains(QChar::ReplacementCharacter))
                return text;
        }
    }
    return CellValues::Text(ValueOfType(column, type));
}

QDateTime StatementCells::DateTime(int column) const
{
    const int type = sqlite3_column_type(m_statement, column);
    if (type == SQLITE_NULL)
        return QDateTime();
    return CellValues::DateTime(ValueOfType(column, type));
}
