#pragma once

#include "scales/ScaleRow.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QVector>

// The Scales table as GridScales shows it: "Выгр." (Used as a check box,
// written at once), name, number, connection, state, last exchange, and the
// narrow edit-button column.
class ScalesGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column {
        ColUsed,
        ColName,
        ColNumber,
        ColConnection,
        ColState,
        ColLastDate,
        ColEdit,
        ColumnCount
    };

    explicit ScalesGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    void SetDatabase(const QSqlDatabase &db) { m_db = db; }
    // Re-reads every row (after a change of the table).
    void Reload();
    // Re-reads one row in place (after a check or an upload stamped it).
    void ReloadRow(qint64 rowId);
    void Clear();

    const QVector<ScaleRow> &Rows() const { return m_rows; }
    int RowOf(qint64 rowId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QSqlDatabase m_db;
    QVector<ScaleRow> m_rows;
};
