#pragma once

#include <QAbstractTableModel>

class GoodsView;

// The goods grid over the goods list: five data columns in list order and an
// unbound last column that shows the edit button. Rows are read from the
// list's memory as they are painted.
class GoodsGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Grid columns: PLU, name, ingredients, price, shelf life, edit button.
    static constexpr int ButtonColumn = 5;

    explicit GoodsGridModel(GoodsView &view, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GoodsView &m_view;
};
