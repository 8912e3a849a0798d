#include "ui/GoodsGridModel.h"

#include "ui/GoodsPage.h"

#include <QStringList>

namespace {
const QStringList &Titles()
{
    static const QStringList titles = {
        QStringLiteral("PLU"),   QStringLiteral("Наименование"),         QStringLiteral("Состав"),
        QStringLiteral("Цена"),  QStringLiteral("Срок годности (дней)"), QString()};
    return titles;
}
} // namespace

QString GoodsGridModel::Columns()
{
    return QStringLiteral("PLU, VisibleName, VisibleIngredients, Price, ShelfLife, NULL as EditButton");
}

QVariant GoodsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < Titles().size())
        return Titles().at(section);
    return QSqlQueryModel::headerData(section, orientation, role);
}

QVariant GoodsGridModel::data(const QModelIndex &index, int role) const
{
    if (index.column() == GoodsPage::kButtonColumn) {
        if (role == Qt::DisplayRole)
            return QStringLiteral("…");
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    return QSqlQueryModel::data(index, role);
}
