/*
 * Picks the scales an upload serves from the scales table and stamps the date on each one it
 * served.
 */
#include "upload/UploadTargets.h"

#include "scales/ScalesTable.h"
#include "upload/UploadJob.h"

namespace UploadTargets {

bool Choose(const ScalesTable &table, const QStringList &connections,
            QVector<UploadTarget> &targets)
{
    // targets is cleared first, so it is left empty when the read fails.
    targets.clear();
    QVector<ScaleRow> rows;
    if (!table.ReadRows(rows, connections.isEmpty()))
        return false;
    if (connections.isEmpty()) {
        for (const ScaleRow &row : rows)
            targets.append({row.rowId, row.name, row.connection});
        return true;
    }
    for (const QString &connection : connections) {
        // A connection not in the table still becomes a target, named by its connection and with
        // rowId -1, which StampServed skips. Repeated connections give repeated targets.
        UploadTarget target{-1, connection, connection};
        for (const ScaleRow &row : rows)
            if (row.connection == connection) {
                target = {row.rowId, row.name, row.connection};
                break;
            }
        targets.append(target);
    }
    return true;
}

bool StampServed(ScalesTable &table, qint64 rowId, const QDateTime &when)
{
    return rowId < 0 || table.SetLastDate(rowId, UploadJob::DateText(when));
}

} // namespace UploadTargets
