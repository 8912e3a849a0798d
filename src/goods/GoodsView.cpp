/*
 * Keeps an in-memory copy of the Goods table's shown columns and derives the window's list from
 * it: which slots pass the search (m_passes), the slots' order (m_ordered) and the passing slots
 * in that order (m_shown). Slots are indexed by ID and by the lowest-ID good of each PLU. Ordering
 * by a column other than PLU uses per-column ranks, made at once when a sort needs them, otherwise
 * one column at a time on the thread pool; a generation counter discards results for rows that
 * have since changed. Loads go through Adopt, and single writes through Reread and Remove, which
 * patch the state in place. Every change is wrapped in AboutToChange and Changed.
 */
#include "goods/GoodsView.h"

#include <QFutureWatcher>
#include <QSet>
#include <QSqlError>
#include <QThreadPool>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// ReadRow reads these columns by position, so both queries that use this list must keep this
// order.
const char kShownColumns[] = "ID, PLU, VisibleName, VisibleIngredients, Price, ShelfLife";

QString Text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// A NULL PLU leaves row.plu empty. Such a good sorts first by PLU and never matches a non-empty
// PLU search.
GoodsViewRow ReadRow(const QSqlQuery &query)
{
    GoodsViewRow row;
    row.id = query.value(0).toLongLong();
    if (!query.value(1).isNull())
        row.plu = query.value(1).toLongLong();
    row.visibleName = Text(query.value(2));
    row.visibleIngredients = Text(query.value(3));
    row.price = Text(query.value(4));
    row.shelfLife = Text(query.value(5));
    return row;
}

// Case folding lets the name and ingredients search ignore case. A null text stays null, so
// Matches can tell it apart.
QString Fold(const QString &text)
{
    return text.isNull() ? QString() : text.toCaseFolded();
}

// Any other field, Plu included, gives the shelf life. Every caller here handles Plu before
// calling this, or never passes it.
const QString &Value(const GoodsViewRow &row, GoodsField field)
{
    switch (field) {
    case GoodsField::VisibleName:
        return row.visibleName;
    case GoodsField::VisibleIngredients:
        return row.visibleIngredients;
    case GoodsField::Price:
        return row.price;
    default:
        return row.shelfLife;
    }
}

bool IsFoldedField(GoodsField field)
{
    return field == GoodsField::VisibleName || field == GoodsField::VisibleIngredients;
}

// Numbers by value, not by text.
bool IsNumberField(GoodsField field)
{
    return field == GoodsField::Price || field == GoodsField::ShelfLife;
}

// The order columns that get ranks, the costliest to rank first.
constexpr GoodsField kRankedColumns[] = {GoodsField::VisibleIngredients, GoodsField::VisibleName,
                                         GoodsField::Price, GoodsField::ShelfLife};

// NULL first, then by value.
template <typename T> int CompareNullable(bool aNull, bool bNull, const T &a, const T &b)
{
    // Example: NULL against 5 gives int(bNull) - int(aNull) = 0 - 1 = -1, so the NULL comes first.
    // Two NULLs give 0, and Less falls back to the ID.
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

QString GoodsView::Title(GoodsField field)
{
    switch (field) {
    case GoodsField::Plu:
        return QStringLiteral("PLU");
    case GoodsField::VisibleName:
        return QStringLiteral("Наименование");
    case GoodsField::VisibleIngredients:
        return QStringLiteral("Состав");
    case GoodsField::Price:
        return QStringLiteral("Цена");
    case GoodsField::ShelfLife:
        return QStringLiteral("Срок годности (дней)");
    }
    return QString();
}

// The limits for PLU and shelf life match the six and three characters that GoodsStore cuts those
// boxes to.
int GoodsView::SearchMaxLength(GoodsField field)
{
    switch (field) {
    case GoodsField::Plu:
        return 6;
    case GoodsField::Price:
        return 9;
    case GoodsField::ShelfLife:
        return 3;
    default:
        return 255;
    }
}

// A prefix test on the decimal PLU. Example: "12" matches 12, 120 and 1234, but not 312. A good
// with no PLU gives a null text and matches no non-empty search.
bool GoodsView::GoodsFilterRecord(const GoodsViewRow &row, const QString &searchText)
{
    const QString plu = row.plu ? QString::number(*row.plu) : QString();
    return plu.toUpper().startsWith(searchText.toUpper());
}

bool GoodsView::Read(const QSqlDatabase &db, GoodsViewData *data, QString *error,
                     const std::function<bool()> &canceled)
{
    *data = GoodsViewData();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Rows arrive in ID order, so with no order chosen SortAll finds the slots already sorted and
    // skips the sort.
    bool read = query.exec(
        QStringLiteral("select %1 from Goods order by ID").arg(QLatin1String(kShownColumns)));
    while (read && query.next()) {
        // A load given up (the window closed) stops within a few rows.
        if (canceled && data->rows.size() % 1024 == 0 && canceled()) {
            *data = GoodsViewData();
            return false;
        }
        data->rows.push_back(ReadRow(query));
        const GoodsViewRow &row = data->rows.back();
        // Folded here, so the first search keystroke finds them made.
        data->foldedNames.push_back(Fold(row.visibleName));
        data->foldedIngredients.push_back(Fold(row.visibleIngredients));
    }
    // An error while stepping ends the loop just like the last row does; lastError tells the two
    // apart.
    if (read && query.lastError().isValid())
        read = false;
    // On failure the data is emptied, so a caller that adopts it shows an empty list rather than
    // part of the table.
    if (!read) {
        *error = query.lastError().text();
        *data = GoodsViewData();
    }
    return read;
}

bool GoodsViewShape::SameAs(const GoodsViewShape &other) const
{
    // The search field matters only when there is search text, and the order column only when
    // there is an order. Example: two shapes with empty text on different fields are the same.
    const bool sameSearch = searchText == other.searchText
                            && (searchText.isEmpty() || searchField == other.searchField);
    const bool sameOrder =
        order == other.order && (order == GoodsOrder::None || orderColumn == other.orderColumn);
    return sameSearch && sameOrder;
}

GoodsView::~GoodsView()
{
    // This only raises the flag. The pool task holds its own shared copies of the job and the
    // flag, and it does not capture the view.
    CancelRanking();
}

bool GoodsView::Load(const QSqlDatabase &db, QString *error)
{
    GoodsViewData data;
    const bool read = Read(db, &data, error);
    // The data is adopted even when the read failed; Read has emptied it, so a failed load leaves
    // the view empty.
    Adopt(std::move(data));
    return read;
}

GoodsViewShape GoodsView::Shape() const
{
    GoodsViewShape shape;
    shape.searchField = m_searchField;
    shape.searchText = m_searchText;
    shape.orderColumn = m_orderColumn;
    shape.order = m_order;
    return shape;
}

void GoodsView::Prepare(GoodsViewData *data, const GoodsViewShape &shape)
{
    // A view of the reading thread's own does the work the window's would.
    GoodsView view;
    // With this off, the temporary view queues no calls and starts no pool work on the reading
    // thread. Adopt still ranks the order column at once through SortAll.
    view.m_rankOffThread = false;
    view.m_searchField = shape.searchField;
    view.m_searchText = shape.searchText;
    view.m_foldedSearch = shape.searchText.toCaseFolded();
    view.m_orderColumn = shape.orderColumn;
    view.m_order = shape.order;
    view.Adopt(std::move(*data));
    *data = GoodsViewData();
    data->rows = std::move(view.m_rows);
    data->foldedNames = std::move(view.m_folded[0]);
    data->foldedIngredients = std::move(view.m_folded[1]);
    data->prepared = true;
    data->shape = shape;
    data->slotOfId = std::move(view.m_slotOfId);
    data->firstSlotOfPlu = std::move(view.m_firstSlotOfPlu);
    data->passes = std::move(view.m_passes);
    data->ordered = std::move(view.m_ordered);
    data->shown = std::move(view.m_shown);
    for (int column = 0; column < GoodsFieldCount; ++column)
        data->ranks[column] = std::move(view.m_ranks[column]);
}

void GoodsView::ReleaseGoods()
{
    // Every container is swapped into a shared holder, so the view is empty at once. The holder is
    // freed either here when it goes out of scope or, for a view that ranks off its thread, on the
    // thread pool.
    auto old = std::make_shared<GoodsViewData>();
    old->rows.swap(m_rows);
    old->foldedNames.swap(m_folded[0]);
    old->foldedIngredients.swap(m_folded[1]);
    old->slotOfId.swap(m_slotOfId);
    old->firstSlotOfPlu.swap(m_firstSlotOfPlu);
    old->passes.swap(m_passes);
    old->ordered.swap(m_ordered);
    old->shown.swap(m_shown);
    for (int column = 0; column < GoodsFieldCount; ++column)
        std::swap(old->ranks[column], m_ranks[column]);
    // Freeing 100,000 goods' texts takes the window tens of milliseconds.
    if (m_rankOffThread && !old->rows.empty())
        QThreadPool::globalInstance()->start([old]() mutable { old.reset(); });
}

void GoodsView::Adopt(GoodsViewData &&data)
{
    emit AboutToChange();
    CancelRanking();
    ++m_generation;
    ReleaseGoods();
    const size_t count = data.rows.size();
    // Prepared indexes and order are taken only when their sizes agree with the row count;
    // otherwise everything is rebuilt here.
    const bool prepared = data.prepared && data.passes.size() == count
                          && data.ordered.size() == count
                          && data.slotOfId.size() == qsizetype(count);
    m_rows = std::move(data.rows);
    // The folded texts and ranks of the old rows are dropped; the incoming ones replace them below
    // if their sizes match.
    ForgetKeys();
    if (data.foldedNames.size() == count && data.foldedIngredients.size() == count) {
        m_folded[0] = std::move(data.foldedNames);
        m_folded[1] = std::move(data.foldedIngredients);
    }
    if (prepared) {
        m_slotOfId = std::move(data.slotOfId);
        m_firstSlotOfPlu = std::move(data.firstSlotOfPlu);
        // A column's ranks of the wrong size are left out and made again later through RankLater.
        for (int column = 0; column < GoodsFieldCount; ++column) {
            if (data.ranks[column].rank.size() == count
                && data.ranks[column].byRank.size() == count)
                m_ranks[column] = std::move(data.ranks[column]);
        }
    } else {
        IndexAll();
    }
    // The filter and order are reused only if they were built for the current search and order. A
    // shape changed since Prepare makes them be built again here.
    if (prepared && data.shape.SameAs(Shape())) {
        m_passes = std::move(data.passes);
        m_ordered = std::move(data.ordered);
        m_shown = std::move(data.shown);
    } else {
        FilterAll();
        SortAll();
        RebuildShown();
    }
    emit Changed();
    // Ranks still missing are made after the current turn of the event loop.
    RankLater();
}

void GoodsView::IndexAll()
{
    m_slotOfId.clear();
    m_slotOfId.reserve(qsizetype(m_rows.size()));
    m_firstSlotOfPlu.clear();
    m_firstSlotOfPlu.reserve(qsizetype(m_rows.size()));
    for (size_t slot = 0; slot < m_rows.size(); ++slot) {
        const GoodsViewRow &row = m_rows[slot];
        m_slotOfId.insert(row.id, int(slot));
        if (!row.plu)
            continue;
        // With several goods on one PLU the lowest ID wins, so FindPlu does not depend on the slot
        // order. Example: IDs 9 and 4, both with PLU 4, map the PLU to the slot of ID 4.
        const auto first = m_firstSlotOfPlu.find(*row.plu);
        if (first == m_firstSlotOfPlu.end())
            m_firstSlotOfPlu.insert(*row.plu, int(slot));
        else if (row.id < m_rows[size_t(*first)].id)
            *first = int(slot);
    }
}

void GoodsView::ReindexPlus(const QList<qint64> &plus)
{
    if (plus.isEmpty())
        return;
    // All rows are rescanned, but only for the given PLUs. A PLU that no good has any more is
    // removed from the map.
    const QSet<qint64> sought(plus.begin(), plus.end());
    QHash<qint64, int> first;
    for (size_t slot = 0; slot < m_rows.size(); ++slot) {
        const GoodsViewRow &row = m_rows[slot];
        if (!row.plu || !sought.contains(*row.plu))
            continue;
        const auto found = first.find(*row.plu);
        if (found == first.end())
            first.insert(*row.plu, int(slot));
        else if (row.id < m_rows[size_t(*found)].id)
            *found = int(slot);
    }
    for (qint64 plu : sought) {
        const auto found = first.constFind(plu);
        if (found == first.cend())
            m_firstSlotOfPlu.remove(plu);
        else
            m_firstSlotOfPlu.insert(plu, *found);
    }
}

const GoodsViewRow *GoodsView::FindPlu(qint64 plu) const
{
    const auto found = m_firstSlotOfPlu.constFind(plu);
    return found == m_firstSlotOfPlu.cend() ? nullptr : &m_rows[size_t(*found)];
}

void GoodsView::Clear()
{
    emit AboutToChange();
    CancelRanking();
    ++m_generation;
    ReleaseGoods();
    emit Changed();
}

void GoodsView::ForgetKeys()
{
    m_folded[0].clear();
    m_folded[1].clear();
    for (GoodsColumnRanks &ranks : m_ranks)
        ranks = GoodsColumnRanks();
}

const QString &GoodsView::FoldedValue(int slot, GoodsField field) const
{
    // The folded list is rebuilt whole when its size no longer matches the rows, e.g. after
    // ForgetKeys or after a load without folded texts. This const method fills it while searching.
    std::vector<QString> &folded = m_folded[field == GoodsField::VisibleName ? 0 : 1];
    if (folded.size() != m_rows.size()) {
        folded.clear();
        folded.reserve(m_rows.size());
        for (const GoodsViewRow &row : m_rows)
            folded.push_back(Fold(Value(row, field)));
    }
    return folded[size_t(slot)];
}

bool GoodsView::Matches(int slot, const QString &foldedText) const
{
    if (m_searchText.isEmpty())
        return true;
    const GoodsViewRow &row = m_rows[size_t(slot)];
    if (m_searchField == GoodsField::Plu)
        return GoodsFilterRecord(row, m_searchText);
    if (IsFoldedField(m_searchField)) {
        const QString &value = FoldedValue(slot, m_searchField);
        // Name and ingredients match anywhere in the folded text; price and shelf life match only
        // as a case-insensitive prefix. A NULL value never matches a non-empty search.
        return !value.isNull() && value.contains(foldedText);
    }
    const QString &value = Value(row, m_searchField);
    return !value.isNull() && value.startsWith(m_searchText, Qt::CaseInsensitive);
}

void GoodsView::FilterAll()
{
    // With an empty search every slot passes. m_passes holds 1 or 0 per slot.
    m_passes.assign(m_rows.size(), 1);
    if (m_searchText.isEmpty())
        return;
    for (size_t slot = 0; slot < m_rows.size(); ++slot)
        m_passes[slot] = Matches(int(slot), m_foldedSearch);
}

void GoodsView::Narrow()
{
    // Only the slots shown now are tested again, in place and in their order. Hidden slots keep
    // their failed mark, which holds because SetSearch calls this only for a narrower text.
    auto end = std::remove_if(m_shown.begin(), m_shown.end(), [this](int slot) {
        m_passes[size_t(slot)] = Matches(slot, m_foldedSearch);
        return !m_passes[size_t(slot)];
    });
    m_shown.erase(end, m_shown.end());
}

void GoodsView::RebuildShown()
{
    // m_shown is m_ordered filtered by m_passes, so it keeps the sort.
    m_shown.clear();
    m_shown.reserve(m_ordered.size());
    for (int slot : m_ordered) {
        if (m_passes[size_t(slot)])
            m_shown.push_back(slot);
    }
}

bool GoodsView::Ranked(GoodsField column) const
{
    const GoodsColumnRanks &ranks = m_ranks[int(column)];
    // Ranks count only when both lists cover every row. Plu is never ranked: Less compares PLUs
    // directly.
    return column != GoodsField::Plu && ranks.rank.size() == m_rows.size()
           && ranks.byRank.size() == m_rows.size();
}

GoodsColumnRanks GoodsView::Rank(const GoodsRankJob &job, const std::function<bool()> &canceled)
{
    // Off the window's thread the texts are compared in place: the keys of
    // 100,000 long ingredients would weigh more than the texts.
    return RankGoodsTexts(job.texts, job.ids, IsNumberField(job.column), GoodsRankBy::InPlace,
                          canceled);
}

GoodsRankJob GoodsView::RankJob(GoodsField column) const
{
    // The texts and IDs are copied, so the job can run while the rows change. The generation lets
    // AdoptRanks reject a result made for older rows.
    GoodsRankJob job;
    job.generation = m_generation;
    job.column = column;
    job.texts.reserve(m_rows.size());
    job.ids.reserve(m_rows.size());
    for (const GoodsViewRow &row : m_rows) {
        job.texts.push_back(Value(row, column));
        job.ids.push_back(row.id);
    }
    return job;
}

std::optional<GoodsRankJob> GoodsView::NextRankJob() const
{
    for (GoodsField column : kRankedColumns) {
        if (!Ranked(column))
            return RankJob(column);
    }
    return std::nullopt;
}

bool GoodsView::AdoptRanks(const GoodsRankJob &job, GoodsColumnRanks &&ranks)
{
    // Rejected when the rows changed after the job was made, when EnsureRanks ranked the column
    // meanwhile, or when a canceled ranking came back empty.
    if (job.generation != m_generation || Ranked(job.column) || ranks.rank.size() != m_rows.size()
        || ranks.byRank.size() != m_rows.size())
        return false;
    m_ranks[int(job.column)] = std::move(ranks);
    return true;
}

void GoodsView::EnsureRanks(GoodsField column)
{
    if (Ranked(column))
        return;
    const GoodsRankJob job = RankJob(column);
    // Someone waits for this one: the faster way, through keys.
    m_ranks[int(column)] =
        RankGoodsTexts(job.texts, job.ids, IsNumberField(column), GoodsRankBy::Keys);
}

void GoodsView::RankLater()
{
    // Many changes in one turn queue only a single call.
    if (!m_rankOffThread || m_rankQueued)
        return;
    // After the window's next turn: what it shows comes first.
    m_rankQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rankQueued = false;
            RankNext();
        },
        Qt::QueuedConnection);
}

void GoodsView::RankNext()
{
    // One column at a time: m_rankingJob marks a job in flight.
    if (!m_rankOffThread || m_rankingJob)
        return;
    std::optional<GoodsRankJob> next = NextRankJob();
    if (!next)
        return;
    auto job = std::make_shared<const GoodsRankJob>(std::move(*next));
    auto canceled = std::make_shared<std::atomic_bool>(false);
    m_rankCanceled = canceled;
    // Only the generation and column are kept, without the texts; they are all that TakeRanking
    // needs to judge the result.
    m_rankingJob = GoodsRankJob{job->generation, job->column, {}, {}};
    // The task captures only the shared job and flag, so a canceled task can still be running
    // after a new Adopt without touching the view.
    m_ranking = QtConcurrent::run(
        [job, canceled] { return Rank(*job, [canceled] { return canceled->load(); }); });
    // The watcher is a child of the view. It runs TakeRanking once on the view's thread and then
    // deletes itself.
    auto *watcher = new QFutureWatcher<GoodsColumnRanks>(this);
    connect(
        watcher, &QFutureWatcherBase::finished, this,
        [this, watcher] {
            watcher->deleteLater();
            TakeRanking();
        },
        Qt::SingleShotConnection);
    watcher->setFuture(m_ranking);
}

void GoodsView::TakeRanking()
{
    // Taken once, whether by the watcher or by FinishRanking.
    if (!m_rankingJob || !m_ranking.isFinished())
        return;
    const GoodsRankJob job = std::move(*m_rankingJob);
    m_rankingJob.reset();
    // With no result, the ranks are empty, and AdoptRanks rejects them by size.
    GoodsColumnRanks ranks =
        m_ranking.resultCount() > 0 ? m_ranking.takeResult() : GoodsColumnRanks();
    m_ranking = QFuture<GoodsColumnRanks>();
    m_rankCanceled.reset();
    AdoptRanks(job, std::move(ranks));
    // The next column, or this one again when its goods changed meanwhile.
    RankNext();
}

void GoodsView::CancelRanking()
{
    // This only sets the flag. The ranking stops at its next check, and its result fails the
    // generation or size test.
    if (m_rankCanceled)
        *m_rankCanceled = true;
}

void GoodsView::FinishRanking()
{
    // Starts the first job now instead of waiting for the queued RankLater call.
    RankNext();
    // Each column once, and again for each write while it was ranked.
    for (int round = 0; round < 4 * GoodsFieldCount && m_rankingJob; ++round) {
        m_ranking.waitForFinished();
        TakeRanking();
    }
}

void GoodsView::SortAll()
{
    m_ordered.resize(m_rows.size());
    if (m_order != GoodsOrder::None && m_orderColumn != GoodsField::Plu) {
        // Ranks are made here if the pool has not reached this column yet, so the order is
        // complete when SortAll returns.
        EnsureRanks(m_orderColumn);
        const GoodsColumnRanks &ranks = m_ranks[int(m_orderColumn)];
        if (m_order == GoodsOrder::Ascending) {
            // byRank already lists the slots by (rank, ID), so ascending order is a copy.
            m_ordered = ranks.byRank;
            return;
        }
        // Descending: the runs of equal values from the last, each still by ID.
        size_t out = 0;
        size_t end = ranks.byRank.size();
        // Example: byRank slots a, b, c, d with ranks 0, 1, 1, 2 give d, b, c, a. The run b, c of
        // rank 1 keeps its ID order.
        while (end > 0) {
            const int rank = ranks.rank[size_t(ranks.byRank[end - 1])];
            size_t begin = end - 1;
            while (begin > 0 && ranks.rank[size_t(ranks.byRank[begin - 1])] == rank)
                --begin;
            std::copy(ranks.byRank.begin() + qptrdiff(begin), ranks.byRank.begin() + qptrdiff(end),
                      m_ordered.begin() + qptrdiff(out));
            out += end - begin;
            end = begin;
        }
        return;
    }
    // PLU order and no order both sort the slots with Less.
    for (size_t slot = 0; slot < m_rows.size(); ++slot)
        m_ordered[slot] = int(slot);
    const auto less = [this](int a, int b) { return Less(a, b); };
    // Slots are in ID order until a write adds, renumbers or deletes a good.
    if (m_order != GoodsOrder::None || !std::is_sorted(m_ordered.begin(), m_ordered.end(), less))
        std::sort(m_ordered.begin(), m_ordered.end(), less);
}

bool GoodsView::Less(int a, int b) const
{
    const GoodsViewRow &ra = m_rows[size_t(a)];
    const GoodsViewRow &rb = m_rows[size_t(b)];
    // A ranked order column requires that column's ranks; SortAll and Reread make them before Less
    // is used.
    if (m_order != GoodsOrder::None) {
        int order = 0;
        if (m_orderColumn == GoodsField::Plu) {
            order = CompareNullable(!ra.plu, !rb.plu, ra.plu.value_or(0), rb.plu.value_or(0));
        } else {
            const std::vector<int> &rank = m_ranks[int(m_orderColumn)].rank;
            order = rank[size_t(a)] - rank[size_t(b)];
        }
        if (m_order == GoodsOrder::Descending)
            order = -order;
        if (order != 0)
            return order < 0;
    }
    // Ties, and the case with no order, fall back to the ID, ascending even in a descending order,
    // which matches the runs SortAll builds.
    return ra.id < rb.id;
}

void GoodsView::SetSearch(GoodsField field, const QString &text)
{
    if (field == m_searchField && text == m_searchText)
        return;
    const QString folded = text.toCaseFolded();
    // One more letter can only narrow what is shown now.
    bool narrower = !m_searchText.isEmpty() && !text.isEmpty() && field == m_searchField;
    if (narrower) {
        // Example: "ab" after "a" on the same field narrows. Deleting a letter, clearing the text
        // or changing the field filters every slot again.
        narrower = IsFoldedField(field) ? folded.contains(m_foldedSearch)
                                        : text.startsWith(m_searchText, Qt::CaseInsensitive);
    }
    emit AboutToChange();
    m_searchField = field;
    m_searchText = text;
    m_foldedSearch = folded;
    if (narrower) {
        Narrow();
    } else {
        FilterAll();
        RebuildShown();
    }
    emit Changed();
}

void GoodsView::SetOrder(GoodsField column, GoodsOrder order)
{
    // The list is sorted again even when the column and order are unchanged.
    emit AboutToChange();
    m_orderColumn = column;
    m_order = order;
    SortAll();
    RebuildShown();
    emit Changed();
}

GoodsOrder GoodsView::ClickTitle(GoodsField column)
{
    // A click on the current column cycles Ascending → Descending → None. Any other column starts
    // at Ascending.
    GoodsOrder next = GoodsOrder::Ascending;
    if (column == m_orderColumn && m_order == GoodsOrder::Ascending)
        next = GoodsOrder::Descending;
    else if (column == m_orderColumn && m_order == GoodsOrder::Descending)
        next = GoodsOrder::None;
    SetOrder(column, next);
    return next;
}

int GoodsView::IndexOf(qint64 id) const
{
    // Linear in the shown count. Returns -1 both for an unknown ID and for one filtered out.
    const auto found = m_slotOfId.constFind(id);
    if (found == m_slotOfId.cend())
        return -1;
    const auto at = std::find(m_shown.begin(), m_shown.end(), *found);
    return at == m_shown.end() ? -1 : int(at - m_shown.begin());
}

QList<qint64> GoodsView::ShownIds() const
{
    QList<qint64> ids;
    ids.reserve(qsizetype(m_shown.size()));
    for (int slot : m_shown)
        ids.append(m_rows[size_t(slot)].id);
    return ids;
}

void GoodsView::Unplace(int slot)
{
    // The slot is found by its value, not by Less, because the caller is about to change its row.
    const auto at = std::find(m_ordered.begin(), m_ordered.end(), slot);
    if (at != m_ordered.end())
        m_ordered.erase(at);
}

void GoodsView::Place(int slot)
{
    // lower_bound needs m_ordered sorted by Less without this slot, which is why Reread calls
    // Unplace before changing the row.
    const auto at = std::lower_bound(m_ordered.begin(), m_ordered.end(), slot,
                                     [this](int a, int b) { return Less(a, b); });
    m_ordered.insert(at, slot);
}

void GoodsView::Rerank(int slot, bool isNew)
{
    const GoodsViewRow &row = m_rows[size_t(slot)];
    const QCollator collator = GoodsCollator();
    for (GoodsField column : kRankedColumns) {
        GoodsColumnRanks &ranks = m_ranks[int(column)];
        // A new slot is already in m_rows but not yet in the ranks, hence the +1. A column whose
        // ranks do not cover the rows is skipped and ranked whole later.
        const size_t ranked = ranks.rank.size() + (isNew ? 1 : 0);
        if (ranked != m_rows.size() || ranks.byRank.size() != ranks.rank.size())
            continue; // not ranked: ranked whole when needed
        if (isNew)
            ranks.rank.push_back(0);
        else
            ranks.byRank.erase(std::find(ranks.byRank.begin(), ranks.byRank.end(), slot));
        const bool numbers = IsNumberField(column);
        const QString &text = Value(row, column);
        const GoodsOrderValue value(text, numbers);
        // A binary search: a few values made, none kept.
        auto compare = [&](int other) {
            const QString &otherText = Value(m_rows[size_t(other)], column);
            return GoodsOrderValue(otherText, numbers).Compare(value, [&] {
                return collator.compare(otherText, text);
            });
        };
        // byRank is ordered by (value, ID), so "value less, or equal with a lower ID" is true only
        // for a prefix, and partition_point returns its end.
        const auto at =
            std::partition_point(ranks.byRank.begin(), ranks.byRank.end(), [&](int other) {
                const int order = compare(other);
                return order != 0 ? order < 0 : m_rows[size_t(other)].id < row.id;
            });
        const int left = at == ranks.byRank.begin() ? -1 : *(at - 1);
        const int right = at == ranks.byRank.end() ? -1 : *at;
        int rank = 0;
        // An equal neighbour lends its rank, so equal values keep one rank.
        if (left >= 0 && compare(left) == 0) {
            rank = ranks.rank[size_t(left)];
        } else if (right >= 0 && compare(right) == 0) {
            rank = ranks.rank[size_t(right)];
        } else {
            rank = left >= 0 ? ranks.rank[size_t(left)] + 1 : 0;
            // No free rank between the neighbours: make room.
            if (right >= 0 && ranks.rank[size_t(right)] <= rank) {
                for (size_t other = 0; other < ranks.rank.size(); ++other) {
                    if (int(other) != slot && ranks.rank[other] >= rank)
                        ++ranks.rank[other];
                }
            }
        }
        ranks.rank[size_t(slot)] = rank;
        ranks.byRank.insert(at, slot);
    }
}

void GoodsView::RemoveSlots(const std::vector<char> &gone)
{
    // Only complete ranks are patched. Incomplete ones stay incomplete and are ranked whole later.
    std::vector<GoodsColumnRanks *> ranked;
    for (GoodsField column : kRankedColumns) {
        if (Ranked(column))
            ranked.push_back(&m_ranks[int(column)]);
    }
    const size_t count = m_rows.size();
    QList<qint64> lostFirsts; // PLUs whose first good is gone
    std::vector<int> newSlot(count);
    size_t kept = count;
    for (size_t slot = 0; slot < count; ++slot) {
        newSlot[slot] = gone[slot] ? -1 : int(slot);
        if (!gone[slot])
            continue;
        --kept;
        const GoodsViewRow &row = m_rows[slot];
        m_slotOfId.remove(row.id);
        if (row.plu && m_firstSlotOfPlu.value(*row.plu, -1) == int(slot))
            lostFirsts.append(*row.plu);
    }
    // The slots of the gone goods are taken by the last goods, so a delete
    // moves (and mends the ID and PLU maps for) as many goods as it drops,
    // not every good after them.
    size_t source = count;
    // Example: five slots with slot 1 gone gives kept 4; hole 1 takes slot 4, and newSlot maps 4
    // to 1. Holes at kept or above need no filling, because the lists are cut to kept.
    for (size_t hole = 0; hole < kept; ++hole) {
        if (!gone[hole])
            continue;
        do
            --source;
        while (gone[source]);
        const GoodsViewRow &row = m_rows[source];
        m_slotOfId[row.id] = int(hole);
        if (row.plu) {
            const auto first = m_firstSlotOfPlu.find(*row.plu);
            if (first != m_firstSlotOfPlu.end() && *first == int(source))
                *first = int(hole);
        }
        m_rows[hole] = std::move(m_rows[source]);
        m_passes[hole] = m_passes[source];
        for (std::vector<QString> *keys : {&m_folded[0], &m_folded[1]}) {
            if (!keys->empty())
                (*keys)[hole] = std::move((*keys)[source]);
        }
        for (GoodsColumnRanks *ranks : ranked)
            ranks->rank[hole] = ranks->rank[source];
        newSlot[source] = int(hole);
    }
    m_rows.resize(kept);
    m_passes.resize(kept);
    for (std::vector<QString> *keys : {&m_folded[0], &m_folded[1]}) {
        if (!keys->empty())
            keys->resize(kept);
    }
    // Each list keeps its order, drops gone slots and maps moved ones. byRank stays sorted because
    // moved goods keep their rank values, and the gaps left by gone goods are allowed.
    auto renumber = [&](std::vector<int> &list) {
        size_t next = 0;
        for (int slot : list) {
            if (newSlot[size_t(slot)] >= 0)
                list[next++] = newSlot[size_t(slot)];
        }
        list.resize(next);
    };
    for (GoodsColumnRanks *ranks : ranked) {
        ranks->rank.resize(kept);
        renumber(ranks->byRank);
    }
    renumber(m_ordered);
    // Only PLUs whose lowest-ID good is gone need a rescan; moved first goods were updated in
    // place above.
    ReindexPlus(lostFirsts);
}

void GoodsView::Remove(const QList<qint64> &ids)
{
    // IDs that are not in the view are ignored. If none is found, nothing changes and no signal is
    // sent.
    std::vector<char> gone(m_rows.size(), 0);
    bool any = false;
    for (qint64 id : ids) {
        const auto found = m_slotOfId.constFind(id);
        if (found != m_slotOfId.cend()) {
            gone[size_t(*found)] = 1;
            any = true;
        }
    }
    if (!any)
        return;
    emit AboutToChange();
    // A ranking in flight now fails the generation test.
    ++m_generation;
    RemoveSlots(gone);
    RebuildShown();
    emit Changed();
}

bool GoodsView::Reread(const QSqlDatabase &db, qint64 id, QString *error,
                       std::optional<qint64> replacedId)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("select %1 from Goods where ID = ?").arg(QLatin1String(kShownColumns)));
    query.addBindValue(id);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    // A missing row means the good is gone, and it is dropped like a delete.
    const bool exists = query.next();

    emit AboutToChange();
    ++m_generation;
    // The PLUs this write may have taken from or given to a good.
    QList<qint64> touchedPlus;
    // The PLUs of the good and of the replaced good are read before the rows change, so their
    // first-good entries can be redone.
    for (const std::optional<qint64> &stale : {std::optional<qint64>(id), replacedId}) {
        const auto found = stale ? m_slotOfId.constFind(*stale) : m_slotOfId.cend();
        if (found != m_slotOfId.cend() && m_rows[size_t(*found)].plu)
            touchedPlus.append(*m_rows[size_t(*found)].plu);
    }
    std::vector<char> gone(m_rows.size(), 0);
    bool anyGone = false;
    auto markGone = [&](qint64 stale) {
        const auto found = m_slotOfId.constFind(stale);
        if (found != m_slotOfId.cend()) {
            gone[size_t(*found)] = 1;
            anyGone = true;
        }
    };
    // An edit that renumbered the good leaves its old row under replacedId. That slot is dropped,
    // and the new ID is then read as a new good.
    if (replacedId && *replacedId != id)
        markGone(*replacedId);
    if (!exists)
        markGone(id);
    if (anyGone)
        RemoveSlots(gone);
    if (exists) {
        const GoodsViewRow row = ReadRow(query);
        int slot = m_slotOfId.value(id, -1);
        const bool isNew = slot < 0;
        // A new good takes the last slot. The folded lists grow only where they exist, and they
        // get the folded text just below.
        if (isNew) {
            slot = int(m_rows.size());
            m_rows.push_back(row);
            m_passes.push_back(1);
            for (std::vector<QString> *keys : {&m_folded[0], &m_folded[1]}) {
                if (!keys->empty())
                    keys->emplace_back();
            }
            m_slotOfId.insert(id, slot);
        } else {
            // The slot leaves the order before its row is overwritten, while m_ordered is still
            // sorted by the old values.
            Unplace(slot);
            m_rows[size_t(slot)] = row;
        }
        if (!m_folded[0].empty())
            m_folded[0][size_t(slot)] = Fold(row.visibleName);
        if (!m_folded[1].empty())
            m_folded[1][size_t(slot)] = Fold(row.visibleIngredients);
        // Rerank runs before Place, because Less reads the slot's rank when the order column is
        // ranked.
        Rerank(slot, isNew);
        m_passes[size_t(slot)] = Matches(slot, m_foldedSearch);
        if (m_order != GoodsOrder::None && m_orderColumn != GoodsField::Plu)
            EnsureRanks(m_orderColumn); // made now if the list was empty until this good
        Place(slot);
        if (row.plu)
            touchedPlus.append(*row.plu);
    }
    ReindexPlus(touchedPlus);
    RebuildShown();
    emit Changed();
    return true;
}

QSqlQuery GoodsView::Select(const QSqlDatabase &db, const QString &columns) const
{
    return Shown().Select(db, columns);
}

ShownGoods GoodsView::Shown() const
{
    ShownGoods shown;
    shown.count = Count();
    // IDs are listed only when a search or an order is set. With neither, m_shown holds every good
    // in ID order, and only the count is given.
    if (Searching() || m_order != GoodsOrder::None)
        shown.ids = ShownIds();
    return shown;
}
