#pragma once

#include "project/ShownGoods.h"

#include <QCollator>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The data columns of the goods list, in grid order; also the search fields.
enum class GoodsField {
    Plu = 0,
    VisibleName = 1,
    VisibleIngredients = 2,
    Price = 3,
    ShelfLife = 4
};
constexpr int GoodsFieldCount = 5;

enum class GoodsOrder { None, Ascending, Descending };

// One good as the list shows it. A null QString (or an empty plu) is a NULL.
struct GoodsViewRow
{
    qint64 id = 0;
    std::optional<qint64> plu;
    QString visibleName;
    QString visibleIngredients;
    QString price;
    QString shelfLife;
};

// Every good as a load reads it, with the names and ingredients folded for
// search. Made off the window's thread (GoodsView::Read), handed over whole.
struct GoodsViewData
{
    std::vector<GoodsViewRow> rows; // in table (ID) order
    std::vector<QString> foldedNames;
    std::vector<QString> foldedIngredients;
};

// The goods list as the goods page shows it: the rows of Goods in the page's
// order, narrowed by its search. Everything that walks the goods "as the list
// shows them" (the grid, the key rows, the upload, the exports) goes through
// this one view, so they all see the same rows in the same order.
//
// The shown columns and ID of every good are kept in memory, so a search or an
// order is a pass over memory rather than a scan of the table; whoever writes
// Goods tells the view (Reread, Remove, or Load after bulk changes).
class GoodsView : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // "PLU", "Наименование", "Состав", "Цена", "Срок годности (дней)".
    static QString Title(GoodsField field);
    // Longest search text per field: 6, 255, 255, 9, 3.
    static int SearchMaxLength(GoodsField field);
    // The record filter of the "PLU" search: the PLU's decimal text (empty
    // for NULL), upper-cased, begins with the upper-cased search text.
    static bool GoodsFilterRecord(const GoodsViewRow &row, const QString &searchText);

    // Reads every good; false with the engine's text when the table cannot be
    // read (the view is then empty). Search and order are kept.
    bool Load(const QSqlDatabase &db, QString *error);
    // The reading half of Load, for any thread with its own connection:
    // false with the engine's text, or when `canceled` said so (then the
    // error stays empty).
    static bool Read(const QSqlDatabase &db, GoodsViewData *data, QString *error,
                     const std::function<bool()> &canceled = {});
    // The other half, on the view's thread: takes the goods as read.
    void Adopt(GoodsViewData &&data);
    void Clear();
    // After a write of the good `id`: reads it again (drops it when gone).
    // `replacedId` names the row's former ID when the write changed it.
    bool Reread(const QSqlDatabase &db, qint64 id, QString *error,
                std::optional<qint64> replacedId = std::nullopt);
    // After a delete.
    void Remove(const QList<qint64> &ids);

    // An empty text ends the search. Text is matched as typed: "%", "_" and
    // "[" are plain characters; letters match in either case.
    void SetSearch(GoodsField field, const QString &text);
    GoodsField SearchField() const { return m_searchField; }
    QString SearchText() const { return m_searchText; }
    bool Searching() const { return !m_searchText.isEmpty(); }

    void SetOrder(GoodsField column, GoodsOrder order);
    // A title click: the clicked column goes unordered → ascending →
    // descending → unordered; any other column's order is dropped.
    GoodsOrder ClickTitle(GoodsField column);
    GoodsField OrderColumn() const { return m_orderColumn; }
    GoodsOrder Order() const { return m_order; }

    // Goods in the table, whatever the search.
    int TotalCount() const { return int(m_rows.size()); }
    // Goods shown, in list order.
    int Count() const { return int(m_shown.size()); }
    const GoodsViewRow &Row(int shownIndex) const
    {
        return m_rows[size_t(m_shown[size_t(shownIndex)])];
    }
    // Position of the good in the list, -1 when it is not shown.
    int IndexOf(qint64 id) const;
    // The first good in table order with this PLU, shown or not; nullptr when
    // no good has it.
    const GoodsViewRow *FindPlu(qint64 plu) const;
    QList<qint64> ShownIds() const;

    // "select <columns> from Goods" narrowed to the shown goods, in list
    // order; the full rows for the walkers, forward only. Check isActive()/lastError().
    QSqlQuery Select(const QSqlDatabase &db, const QString &columns = QStringLiteral("*")) const;
    // The same goods as a value a worker thread can take.
    ShownGoods Shown() const;

signals:
    // Around every change of the shown rows or their order.
    void AboutToChange();
    void Changed();

private:
    bool Matches(int slot, const QString &foldedText) const;
    void FilterAll();
    void Narrow();
    void SortAll();
    void RebuildShown();
    bool Less(int a, int b) const;
    void ForgetKeys();
    const QString &FoldedValue(int slot, GoodsField field) const;

    // How one value of an order column compares: no value first, then
    // numbers by value (price, shelf life), then text in Russian collation.
    struct OrderKey
    {
        int rank = 0; // 0 no value, 1 number, 2 text
        double number = 0;
        std::optional<QCollatorSortKey> text;
    };
    OrderKey MakeOrderKey(const GoodsViewRow &row, GoodsField column) const;
    // The keys of the order column, made once per load and kept up to date
    // by the writes, so a click on a title compares keys and never texts.
    const std::vector<OrderKey> &OrderKeys(GoodsField column);
    std::vector<std::vector<OrderKey> *> KeptOrderKeys();
    void Place(int slot);
    void Unplace(int slot);
    void RemoveSlots(const std::vector<char> &gone);
    void IndexAll();
    void ReindexPlu(qint64 plu);

    std::vector<GoodsViewRow> m_rows;
    QHash<qint64, int> m_slotOfId;
    QHash<qint64, int> m_firstSlotOfPlu; // lowest ID with that PLU
    std::vector<int> m_ordered;          // every slot in list order
    std::vector<int> m_shown;            // the slots of m_ordered that pass the search
    std::vector<char> m_passes;          // per slot

    // Case-folded name and ingredients, made by the load.
    mutable std::vector<QString> m_folded[2];
    // Per slot, per order column (PLU apart); empty until that column is ordered.
    std::vector<OrderKey> m_orderKeys[GoodsFieldCount];
    QCollator m_collator{QLocale(QLocale::Russian, QLocale::Russia)};

    GoodsField m_searchField = GoodsField::VisibleName;
    QString m_searchText;
    QString m_foldedSearch;
    GoodsField m_orderColumn = GoodsField::Plu;
    GoodsOrder m_order = GoodsOrder::None;
};
