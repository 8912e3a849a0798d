/*
 * Serves the goods view's rows to a table view as a read-only flat table. Row counts and cell
 * texts are looked up in the view on every call, so the model keeps no rows of its own. The view's
 * AboutToChange and Changed signals bracket each change of the list with a model reset, so rows
 * are never inserted or removed one at a time. The last column shows a centred "…" and has an
 * empty title.
 */
#include "ui/GoodsGridModel.h"

#include "goods/GoodsView.h"

GoodsGridModel::GoodsGridModel(GoodsView &view, QObject *parent)
    : QAbstractTableModel(parent), m_view(view)
{
    // A reset rather than row signals, because a search, an order or a write can change any row;
    // the table drops its indexes before the view's rows change.
    connect(&view, &GoodsView::AboutToChange, this, &GoodsGridModel::beginResetModel);
    connect(&view, &GoodsView::Changed, this, &GoodsGridModel::endResetModel);
}

int GoodsGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_view.Count();
}

int GoodsGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ButtonColumn + 1;
}

QVariant GoodsGridModel::data(const QModelIndex &index, int role) const
{
    // A row at or past the view's count answers nothing.
    if (!index.isValid() || index.row() >= m_view.Count())
        return QVariant();
    if (index.column() == ButtonColumn) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("…");
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    const GoodsViewRow &row = m_view.Row(index.row());
    // The column number is read as a GoodsField, so the data columns follow the field order; a
    // good without a PLU shows an empty cell.
    switch (GoodsField(index.column())) {
    case GoodsField::Plu:
        return row.plu ? QVariant(*row.plu) : QVariant();
    case GoodsField::VisibleName:
        return row.visibleName;
    case GoodsField::VisibleIngredients:
        return row.visibleIngredients;
    case GoodsField::Price:
        return row.price;
    case GoodsField::ShelfLife:
        return row.shelfLife;
    }
    return QVariant();
}

QVariant GoodsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < ButtonColumn) {
        // "Срок годности (дней)" a word a line: the column stays as narrow as
        // its numbers, so the grid shows it beside the label column.
        QString title = GoodsView::Title(GoodsField(section));
        if (GoodsField(section) == GoodsField::ShelfLife)
            title.replace(QLatin1Char(' '), QLatin1Char('\n'));
        return title;
    }
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QString();
    return QAbstractTableModel::headerData(section, orientation, role);
}
