/*
 * Caches the rows of the Scales table for a view: Reload and Clear swap the whole list inside a
 * model reset, and ReloadRow refreshes one cached row and signals it alone. Only the Used column
 * is editable; setData writes the check through ScalesTable first and changes the cache only when
 * that write succeeded.
 */
#include "ui/ScalesGridModel.h"

#include "scales/ScalesTable.h"

void ScalesGridModel::Reload()
{
    beginResetModel();
    // A closed or unset connection, as left by ProjectClosing, gives an empty list instead of a
    // query.
    m_rows = m_db.isOpen() ? ScalesTable(m_db).Rows() : QVector<ScaleRow>();
    endResetModel();
}

void ScalesGridModel::ReloadRow(qint64 rowId)
{
    // A row id that is not shown leaves the model untouched and emits nothing.
    const int row = RowOf(rowId);
    if (row < 0)
        return;
    // The whole table is read again and only the row with the same id is copied over the cached
    // one.
    for (const ScaleRow &fresh : ScalesTable(m_db).Rows())
        if (fresh.rowId == rowId)
            m_rows[row] = fresh;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
}

void ScalesGridModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int ScalesGridModel::RowOf(qint64 rowId) const
{
    // Linear search; -1 when absent, which MakeCurrentRow turns into the first row.
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowId == rowId)
            return i;
    return -1;
}

int ScalesGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ScalesGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ScalesGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const ScaleRow &row = m_rows[index.row()];
    // The Used column shows only a check box: its display text falls through the switch below to
    // the default and stays empty.
    if (role == Qt::CheckStateRole && index.column() == ColUsed)
        return row.used ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::TextAlignmentRole && (index.column() == ColUsed || index.column() == ColEdit))
        return Qt::AlignCenter;
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case ColName:
        return row.name;
    case ColNumber:
        return row.number;
    case ColConnection:
        return row.connection;
    case ColState:
        return row.state;
    case ColLastDate:
        return row.lastDate;
    case ColEdit:
        return QStringLiteral("...");
    default:
        return QVariant();
    }
}

QVariant ScalesGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColUsed:
        return QStringLiteral("Выгр.");
    case ColName:
        return QStringLiteral("Название весов");
    case ColNumber:
        return QStringLiteral("Номер весов");
    case ColConnection:
        return QStringLiteral("Соединение");
    case ColState:
        return QStringLiteral("Состояние");
    case ColLastDate:
        return QStringLiteral("Дата последнего обмена");
    default:
        return QString();
    }
}

Qt::ItemFlags ScalesGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == ColUsed)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool ScalesGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != ColUsed || role != Qt::CheckStateRole)
        return false;
    ScaleRow &row = m_rows[index.row()];
    // The view sends a Qt::CheckState as an int; anything other than Checked counts as not used.
    const bool used = value.toInt() == Qt::Checked;
    if (!ScalesTable(m_db).SetUsed(row.rowId, used))
        return false;
    row.used = used;
    emit dataChanged(index, index);
    return true;
}
