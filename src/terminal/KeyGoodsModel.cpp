/*
 * Serves the listed goods' names as a flat list model and maps between PLUs and list rows. A PLU
 * becomes a name through the lookup given to Rebuild, and the name becomes the first listed row
 * that carries it. m_firstRowOfName caches those searches and is emptied with each rebuild, inside
 * the model reset.
 */
#include "terminal/KeyGoodsModel.h"

KeyGoodsModel::KeyGoodsModel(QObject *parent) : QAbstractListModel(parent) {}

void KeyGoodsModel::Rebuild(const QVector<KeyGoods> &listed, UnlistedLookup findUnlisted)
{
    beginResetModel();
    m_listed = listed;
    // Emptied with the list, so a row of an older list is never returned.
    m_firstRowOfName.clear();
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
    // No lookup gives nullopt, just as a negative PLU does.
    if (plu < 0 || !m_findUnlisted) // an empty box
        return std::nullopt;
    return m_findUnlisted(plu);
}

int KeyGoodsModel::FirstRowOfName(const QString &name) const
{
    // Looked up for the few names on keys, not indexed for every listed one:
    // a rebuild over a large catalogue then costs a pass per key at most.
    const auto known = m_firstRowOfName.constFind(name);
    if (known != m_firstRowOfName.cend())
        return *known;
    int row = 0;
    // A linear scan; a name not found is cached as -1 too, so it is not scanned again.
    while (row < m_listed.size() && m_listed[row].visibleName != name)
        ++row;
    const int found = row < m_listed.size() ? row : -1;
    m_firstRowOfName.insert(name, found);
    return found;
}

bool KeyGoodsModel::HasGood(int plu) const
{
    return NameOfPlu(plu).has_value();
}

int KeyGoodsModel::RowForPlu(int plu) const
{
    const std::optional<QString> name = NameOfPlu(plu);
    return name ? FirstRowOfName(*name) : -1;
}

int KeyGoodsModel::PluForRow(int row) const
{
    if (row < 0 || row >= m_listed.size())
        return 0;
    // A repeated name maps to its first listed row: if rows 2 and 5 both read "Milk", PluForRow(5)
    // gives row 2's PLU, and 0 when that PLU is NULL.
    const KeyGoods &first = m_listed[FirstRowOfName(m_listed[row].visibleName)];
    return first.hasPlu ? first.plu : 0;
}
