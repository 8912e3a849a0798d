#pragma once

#include "terminal/KeyGoods.h"

#include <QHash>
#include <QSqlDatabase>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class KeyGoodsModel;
class QScrollArea;
class TKeyFrame;

// The two keyboards of the keys page: the 8 rows of the small keyboard in
// ScrollBox8Keys and the 64 rows of the large one in ScrollBox64Keys. The
// rows are made at the first rebuild and live as long as the page; all of
// them offer the one shared name list.
class KeysBoard : public QWidget
{
    Q_OBJECT
public:
    explicit KeysBoard(QWidget *parent = nullptr);

    // Refreshes every row from the goods page's list of goods and the Keypad
    // table; a key whose good is gone is stored as -1 when its box showed
    // one. Leaves both boxes hidden.
    // `findGood` names the good of a PLU among all goods, listed or not.
    void Rebuild(const QSqlDatabase &db, const QVector<KeyGoods> &listed,
                 const std::function<std::optional<QString>(int plu)> &findGood);

    // Shows the box of that keyboard (8 or 64) and hides the other; the
    // large one is scrolled to its top.
    void ShowQuantity(int quantity);

    // The row of a key number, or nullptr before the first rebuild.
    TKeyFrame *Frame(int key) const { return m_frames.value(key, nullptr); }
    KeyGoodsModel *Names() const { return m_names; }

    QScrollArea *scrollBox8Keys = nullptr;
    QScrollArea *scrollBox64Keys = nullptr;

signals:
    void StoreFailed(const QString &error);

private:
    void CreateSmallKeyboard();
    void CreateLargeKeyboard();
    TKeyFrame *AddFrame(int row, int column, QScrollArea *box);
    void ShowAssignment(TKeyFrame *frame, const QHash<int, int> &assignments);

    KeyGoodsModel *m_names;
    QHash<int, TKeyFrame *> m_frames;
    QVector<TKeyFrame *> m_smallFrames;
    QVector<TKeyFrame *> m_largeFrames;
    QSqlDatabase m_db;
};
