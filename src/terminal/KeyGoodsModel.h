#pragma once

#include "terminal/KeyGoods.h"

#include <QAbstractListModel>
#include <QHash>

#include <functional>
#include <optional>

// The name list that every key row offers. One instance is shared by all
// 72 rows: a catalogue of thousands of goods is read once per rebuild, not
// once per row.
//
// The list holds the goods the goods page shows, in its order and filter.
// A PLU is looked up among all goods of the catalogue (the first in table
// order), so a key whose good is merely filtered out of the list keeps its PLU.
class KeyGoodsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit KeyGoodsModel(QObject *parent = nullptr);

    // Finds the name of the good of a PLU among all goods, listed or not;
    // nullopt when no good has it.
    using UnlistedLookup = std::function<std::optional<QString>(int plu)>;

    // Replaces the content with the goods of the list, in list order.
    void Rebuild(const QVector<KeyGoods> &listed, UnlistedLookup findUnlisted);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // True when some good of the catalogue has this PLU (never for a
    // negative one: that is an empty PLU box).
    bool HasGood(int plu) const;
    // List row to select for this PLU: the first entry whose text is the
    // good's name; -1 when no good has the PLU or its name is not listed.
    int RowForPlu(int plu) const;
    // PLU of the first listed good whose name is the text of that row;
    // 0 when the row is out of range.
    int PluForRow(int row) const;

private:
    QVector<KeyGoods> m_listed;
    mutable QHash<QString, int> m_firstRowOfName; // the names asked for so far
    UnlistedLookup m_findUnlisted;

    std::optional<QString> NameOfPlu(int plu) const;
    int FirstRowOfName(const QString &name) const;
};
