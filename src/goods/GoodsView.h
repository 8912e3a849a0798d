#pragma once

#include "goods/GoodsRanks.h"
#include "project/ShownGoods.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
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

// What the list shows of its goods: the search and the order.
struct GoodsViewShape
{
    GoodsField searchField = GoodsField::VisibleName;
    QString searchText;
    GoodsField orderColumn = GoodsField::Plu;
    GoodsOrder order = GoodsOrder::None;

    // Equal when they show the same goods in the same order.
    bool SameAs(const GoodsViewShape &other) const;
};

// Every good as a load reads it, with the names and ingredients folded for
// search. Made off the window's thread (GoodsView::Read), handed over whole.
// GoodsView::Prepare, on the same thread, adds the lookups and the list as
// one shape shows it, so taking it in is a swap.
struct GoodsViewData
{
    std::vector<GoodsViewRow> rows; // in table (ID) order
    std::vector<QString> foldedNames;
    std::vector<QString> foldedIngredients;

    bool prepared = false;
    GoodsViewShape shape;
    QHash<qint64, int> slotOfId;
    QHash<qint64, int> firstSlotOfPlu;
    std::vector<char> passes;
    std::vector<int> ordered;
    std::vector<int> shown;
    GoodsColumnRanks ranks[GoodsFieldCount]; // the shape's order column's, if any
};

// One order column's texts taken for a ranking off the window's thread.
struct GoodsRankJob
{
    quint64 generation = 0; // of the goods the texts were taken from
    GoodsField column = GoodsField::Plu;
    std::vector<QString> texts;
    std::vector<qint64> ids;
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
    ~GoodsView() override;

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
    // On the reading thread too: the lookups, and the list as `shape` shows it.
    static void Prepare(GoodsViewData *data, const GoodsViewShape &shape);
    // The other half, on the view's thread: takes the goods as read (and
    // prepared: what was prepared for another shape is made again here).
    // Then ranks the order columns off the thread, the costliest first.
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
    GoodsViewShape Shape() const;

    // The order columns are ranked off the window's thread after a load, so
    // a first title click sorts by integers. A click before its column's
    // ranks arrive ranks that column itself; writes keep ranks up to date,
    // and ranks taken from goods changed since are dropped and made again.
    bool Ranked(GoodsField column) const;
    // The costliest column without ranks, its texts copied; none when every
    // order column is ranked.
    std::optional<GoodsRankJob> NextRankJob() const;
    static GoodsColumnRanks Rank(const GoodsRankJob &job,
                                 const std::function<bool()> &canceled = {});
    // False (dropped) when the goods changed since the job's texts were
    // taken, or the column has its ranks already.
    bool AdoptRanks(const GoodsRankJob &job, GoodsColumnRanks &&ranks);
    // Waits for the ranking off the thread to end (tests, benchmarks).
    void FinishRanking();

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

    // The column's texts as a ranking takes them.
    GoodsRankJob RankJob(GoodsField column) const;
    // Ranks the column here, unless it has ranks.
    void EnsureRanks(GoodsField column);
    // Puts the slot's new value among the ranked ones of every column.
    void Rerank(int slot, bool isNew);
    void Place(int slot);
    void Unplace(int slot);
    void RemoveSlots(const std::vector<char> &gone);
    void IndexAll();
    void ReindexPlus(const QList<qint64> &plus);

    // Leaves the view without goods; the old ones are freed on a worker.
    void ReleaseGoods();
    void RankLater();
    void RankNext();
    void TakeRanking();
    void CancelRanking();

    std::vector<GoodsViewRow> m_rows;
    QHash<qint64, int> m_slotOfId;
    QHash<qint64, int> m_firstSlotOfPlu; // lowest ID with that PLU
    std::vector<int> m_ordered;          // every slot in list order
    std::vector<int> m_shown;            // the slots of m_ordered that pass the search
    std::vector<char> m_passes;          // per slot

    // Case-folded name and ingredients, made by the load.
    mutable std::vector<QString> m_folded[2];
    // Per order column (PLU apart); empty until ranked.
    GoodsColumnRanks m_ranks[GoodsFieldCount];
    // Counts the changes of the goods, so a ranking of older texts is known.
    quint64 m_generation = 0;
    bool m_rankOffThread = true;
    bool m_rankQueued = false;
    std::optional<GoodsRankJob> m_rankingJob; // its ids and texts dropped
    QFuture<GoodsColumnRanks> m_ranking;
    std::shared_ptr<std::atomic_bool> m_rankCanceled;

    GoodsField m_searchField = GoodsField::VisibleName;
    QString m_searchText;
    QString m_foldedSearch;
    GoodsField m_orderColumn = GoodsField::Plu;
    GoodsOrder m_order = GoodsOrder::None;
};
