#include "terminal/KeyGoodsModel.h"

KeyGoodsModel::KeyGoodsModel(QObject *parent) : QAbstractListModel(parent) {}

void KeyGoodsModel::Rebuild(const QVector<KeyGoods> &listed, UnlistedLookup findUnlisted)
{
    beginResetModel();
    m_listed = listed;
    m_firstRowOfName.clear();
    m_nameOfPlu.clear();
    m_indexed = false;
    m_findUnlisted = std::move(findUnlisted);
    endResetModel();
}

void KeyGoodsModel::IndexListed() const
{
    // Made at the first lookup: a rebuild whose keys hold no good needs none.
    if (m_indexed)
        return;
    m_indexed = true;
    m_firstRowOfName.reserve(m_listed.size());
    m_nameOfPlu.reserve(m_listed.size());
    for (int row = 0; row < m_listed.size(); ++row) {
        const KeyGoods &good = m_listed[row];
        if (!m_firstRowOfName.contains(good.visibleName)) // the first row wins
            m_firstRowOfName.insert(good.visibleName, row);
        if (good.hasPlu && !m_nameOfPlu.contains(good.plu))
            m_nameOfPlu.insert(good.plu, good.visibleName);
    }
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
    IndexListed();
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
    IndexListed();
    return name ? m_firstRowOfName.value(*name, -1) : -1;
}

int KeyGoodsModel::PluForRow(int row) const
{
    if (row < 0 || row >= m_listed.size())
        return 0;
    IndexListed();
    const KeyGoods &first = m_listed[m_firstRowOfName.value(m_listed[row].visibleName, row)];
    return first.hasPlu ? first.plu : 0;
}
