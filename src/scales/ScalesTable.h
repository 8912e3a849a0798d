#pragma once

#include "scales/ScaleRow.h"

#include <QSqlDatabase>
#include <QVector>

// The rules of the scales list over the project's Scales table. Every change
// is written at once; rows are in table (insertion) order.
class ScalesTable
{
public:
    explicit ScalesTable(const QSqlDatabase &db) : m_db(db) {}

    // Every row, or only the used ones (any non-zero Used, as the grid ticks
    // it). False with LastError() when the table cannot be read: that is not
    // an empty list.
    bool ReadRows(QVector<ScaleRow> &rows, bool usedOnly = false) const;
    // The grid's view: empty when the table cannot be read.
    QVector<ScaleRow> Rows() const;
    bool Exists(qint64 rowId) const;
    // "Select max(ID) as cnt from Scales"; an empty table counts as 0.
    int MaxId() const;
    bool ConnectionExists(const QString &connection) const;

    // Saves the add/edit panel: a new row when editRowId < 0, else that row.
    // ID becomes the maximum plus 1; an empty name becomes "Весы-" + number;
    // number 0 means the scale did not answer. Used is set only when adding.
    // An edit that leaves a connection no longer listed removes its copy of
    // the last upload.
    // Returns the row's rowid, or -1 when the write failed.
    qint64 SavePanel(qint64 editRowId, const QString &nameField, const QString &connection,
                     qint64 number);

    bool Delete(const QVector<qint64> &rowIds);
    bool SetUsed(qint64 rowId, bool used);
    // A presence check result: online stores the number, offline keeps it.
    bool SetCheckResult(qint64 rowId, bool online, qint64 number);
    bool SetLastDate(qint64 rowId, const QString &text);

    // Marks every row "..." and appends the found scales not listed yet.
    bool MergeFound(const QVector<FoundScale> &found);

    QString LastError() const { return m_lastError; }

    // Jet kept -1 for true and older files hold 2 or "True": whatever is not
    // NULL, zero, empty or "False" counts as ticked.
    static bool IsUsedValue(const QVariant &value);

private:
    bool Exec(const QString &sql, const QVariantList &values) const;
    // A connection gone from the list (its row deleted or given another
    // connection) takes the copy of its last upload with it, unless another
    // row still names it.
    void RemoveSentCopiesOfGone(const QVector<ScaleRow> &before) const;

    QSqlDatabase m_db;
    mutable QString m_lastError;
};
