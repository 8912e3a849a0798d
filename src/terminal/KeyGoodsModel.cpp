#include "terminal/KeyGoodsModel.h"

KeyGoodsModel::KeyGoodsModel(QObject *parent) : QAbstractListModel(parent) {}

void KeyGoodsModel::Rebuild(const QVector<KeyGoods> &listed, UnlistedLookup findUnlisted)
{
    beginResetModel();
    m_listed = listed;
    m_firstRowOfName.clear();
    m_firstRowOfName.reserve(listed.size());
    for (int row = 0; row < listed.size(); ++row)
        if (!m_firstRowOfName.contains(listed[row].visibleName))
            m_firstRowOfName.insert(listed[row].visibleName, row);
    m_nameOfPlu.clear();
    m_nameOfPlu.reserve(listed.size());
    for (const KeyGoods &good : listed)
        if (good.hasPlu && !m_nameOfPlu.contains(good.plu))
            m_nameOfPlu.insert(good.plu, good.visibleName);
    m_findUnlisted = std::move(findUnlisted);
    endResetModel();
}

int KeyGoodsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_listed.size());
}

QVariant KeyGoodsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_listed.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_listed[index.row()].visibleName;
    return QVariant();
}

std::optional<QString> KeyGoodsModel::NameOfPlu(int plu) const
{
    if (plu < 0) // an empty box
        return std::nullopt;
    const auto listed = m_nameOfPlu.constFind(plu);
    if (listed != m_nameOfPlu.constEnd())
        return *listed;
    // Asked afresh every time: goods may have come and gone since the rebuild.
    return m_findUnlisted ? m_findUnlisted(plu) : std::nullopt;
}

bool KeyGoodsModel::HasGood(int plu) const
{
    return NameOfPlu(plu).has_value();
}

int KeyGoodsModel::RowForPlu(int plu) const
{
    const std::optional<QString> name = NameOfPlu(plu);
    return name ? m_firstRowOfName.value(*name, -1) : -1;
}

int KeyGoodsModel::PluForRow(int row) const
{
    if (row < 0 || row >= m_listed.size())
        return 0;
    const KeyGoods &first = m_listed[m_firstRowOfName.value(m_listed[row].visibleName, row)];
    return first.hasPlu ? first.plu : 0;
}
