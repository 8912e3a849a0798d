#include "upload/UploadTargets.h"

#include "scales/ScalesTable.h"
#include "upload/UploadJob.h"

namespace UploadTargets {

QVector<UploadTarget> Choose(const ScalesTable &table, const QStringList &connections)
{
    QVector<UploadTarget> targets;
    if (connections.isEmpty()) {
        for (const ScaleRow &row : table.UsedRows())
            targets.append({row.rowId, row.name, row.connection});
        return targets;
    }
    const QVector<ScaleRow> rows = table.Rows();
    for (const QString &connection : connections) {
        UploadTarget target{-1, connection, connection};
        for (const ScaleRow &row : rows)
            if (row.connection == connection) {
                target = {row.rowId, row.name, row.connection};
                break;
            }
        targets.append(target);
    }
    return targets;
}

bool StampServed(ScalesTable &table, qint64 rowId, const QDateTime &when)
{
    return rowId < 0 || table.SetLastDate(rowId, UploadJob::DateText(when));
}

} // namespace UploadTargets
