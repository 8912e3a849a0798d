#pragma once

#include <QSqlQueryModel>

// The goods list as the grid shows it: five data columns with their titles and
// an unbound last column for the edit button.
class GoodsGridModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;

    // The select list the grid needs from the goods list.
    static QString Columns();
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;
};
