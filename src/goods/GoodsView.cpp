#include "goods/GoodsView.h"

#include <QSqlError>
#include <QVariant>

#include <algorithm>

namespace {

const char kShownColumns[] = "ID, PLU, VisibleName, VisibleIngredients, Price, ShelfLife";

QString Text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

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

QString Fold(const QString &text)
{
    return text.isNull() ? QString() : text.toCaseFolded();
}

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

// NULL first, then by value.
template <typename T> int CompareNullable(bool aNull, bool bNull, const T &a, const T &b)
{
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
    if (read && query.lastError().isValid())
        read = false;
    if (!read) {
        *error = query.lastError().text();
        *data = GoodsViewData();
    }
    return read;
}

bool GoodsView::Load(const QSqlDatabase &db, QString *error)
{
    GoodsViewData data;
    const bool read = Read(db, &data, error);
    Adopt(std::move(data));
    return read;
}

void GoodsView::Adopt(GoodsViewData &&data)
{
    emit AboutToChange();
    m_rows = std::move(data.rows);
    ForgetKeys();
    if (data.foldedNames.size() == m_rows.size()
        && data.foldedIngredients.size() == m_rows.size()) {
        m_folded[0] = std::move(data.foldedNames);
        m_folded[1] = std::move(data.foldedIngredients);
    }
    IndexAll();
    FilterAll();
    SortAll();
    RebuildShown();
    emit Changed();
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
        const auto first = m_firstSlotOfPlu.find(*row.plu);
        if (first == m_firstSlotOfPlu.end())
            m_firstSlotOfPlu.insert(*row.plu, int(slot));
        else if (row.id < m_rows[size_t(*first)].id)
            *first = int(slot);
    }
}

void GoodsView::ReindexPlu(qint64 plu)
{
    int first = -1;
    for (size_t slot = 0; slot < m_rows.size(); ++slot) {
        const GoodsViewRow &row = m_rows[slot];
        if (row.plu == plu && (first < 0 || row.id < m_rows[size_t(first)].id))
            first = int(slot);
    }
    if (first < 0)
        m_firstSlotOfPlu.remove(plu);
    else
        m_firstSlotOfPlu.insert(plu, first);
}

const GoodsViewRow *GoodsView::FindPlu(qint64 plu) const
{
    const auto found = m_firstSlotOfPlu.constFind(plu);
    return found == m_firstSlotOfPlu.cend() ? nullptr : &m_rows[size_t(*found)];
}

void GoodsView::Clear()
{
    emit AboutToChange();
    m_rows.clear();
    m_slotOfId.clear();
    m_firstSlotOfPlu.clear();
    ForgetKeys();
    m_passes.clear();
    m_ordered.clear();
    m_shown.clear();
    emit Changed();
}

void GoodsView::ForgetKeys()
{
    m_folded[0].clear();
    m_folded[1].clear();
    for (std::vector<OrderKey> &keys : m_orderKeys)
        keys.clear();
}

std::vector<std::vector<GoodsView::OrderKey> *> GoodsView::KeptOrderKeys()
{
    std::vector<std::vector<OrderKey> *> kept;
    for (std::vector<OrderKey> &keys : m_orderKeys) {
        if (!keys.empty())
            kept.push_back(&keys);
    }
    return kept;
}

const QString &GoodsView::FoldedValue(int slot, GoodsField field) const
{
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
        return !value.isNull() && value.contains(foldedText);
    }
    const QString &value = Value(row, m_searchField);
    return !value.isNull() && value.startsWith(m_searchText, Qt::CaseInsensitive);
}

void GoodsView::FilterAll()
{
    m_passes.assign(m_rows.size(), 1);
    if (m_searchText.isEmpty())
        return;
    for (size_t slot = 0; slot < m_rows.size(); ++slot)
        m_passes[slot] = Matches(int(slot), m_foldedSearch);
}

void GoodsView::Narrow()
{
    auto end = std::remove_if(m_shown.begin(), m_shown.end(), [this](int slot) {
        m_passes[size_t(slot)] = Matches(slot, m_foldedSearch);
        return !m_passes[size_t(slot)];
    });
    m_shown.erase(end, m_shown.end());
}

void GoodsView::RebuildShown()
{
    m_shown.clear();
    m_shown.reserve(m_ordered.size());
    for (int slot : m_ordered) {
        if (m_passes[size_t(slot)])
            m_shown.push_back(slot);
    }
}

GoodsView::OrderKey GoodsView::MakeOrderKey(const GoodsViewRow &row, GoodsField column) const
{
    OrderKey key;
    const QString &value = Value(row, column);
    if (value.isNull())
        return key;
    if (!IsFoldedField(column)) {
        const QString number = value.trimmed();
        if (number.isEmpty())
            return key;
        bool ok = false;
        // Prices are stored with the decimal separator of whoever typed them.
        key.number = QString(number).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok) {
            key.rank = 1;
            return key;
        }
    }
    key.rank = 2;
    key.text = m_collator.sortKey(value);
    return key;
}

const std::vector<GoodsView::OrderKey> &GoodsView::OrderKeys(GoodsField column)
{
    std::vector<OrderKey> &keys = m_orderKeys[int(column)];
    if (keys.size() != m_rows.size()) {
        keys.clear();
        keys.reserve(m_rows.size());
        for (const GoodsViewRow &row : m_rows)
            keys.push_back(MakeOrderKey(row, column));
    }
    return keys;
}

void GoodsView::SortAll()
{
    if (m_order != GoodsOrder::None && m_orderColumn != GoodsField::Plu)
        OrderKeys(m_orderColumn);
    m_ordered.resize(m_rows.size());
    for (size_t slot = 0; slot < m_rows.size(); ++slot)
        m_ordered[slot] = int(slot);
    std::sort(m_ordered.begin(), m_ordered.end(), [this](int a, int b) { return Less(a, b); });
}

bool GoodsView::Less(int a, int b) const
{
    const GoodsViewRow &ra = m_rows[size_t(a)];
    const GoodsViewRow &rb = m_rows[size_t(b)];
    if (m_order != GoodsOrder::None) {
        int order = 0;
        if (m_orderColumn == GoodsField::Plu) {
            order = CompareNullable(!ra.plu, !rb.plu, ra.plu.value_or(0), rb.plu.value_or(0));
        } else {
            const std::vector<OrderKey> &keys = m_orderKeys[int(m_orderColumn)];
            const OrderKey &ka = keys[size_t(a)];
            const OrderKey &kb = keys[size_t(b)];
            if (ka.rank != kb.rank)
                order = ka.rank - kb.rank;
            else if (ka.rank == 1)
                order = ka.number < kb.number ? -1 : (kb.number < ka.number ? 1 : 0);
            else if (ka.rank == 2)
                order = ka.text->compare(*kb.text);
        }
        if (m_order == GoodsOrder::Descending)
            order = -order;
        if (order != 0)
            return order < 0;
    }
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
    emit AboutToChange();
    m_orderColumn = column;
    m_order = order;
    SortAll();
    RebuildShown();
    emit Changed();
}

GoodsOrder GoodsView::ClickTitle(GoodsField column)
{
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
    const auto at = std::find(m_ordered.begin(), m_ordered.end(), slot);
    if (at != m_ordered.end())
        m_ordered.erase(at);
}

void GoodsView::Place(int slot)
{
    const auto at = std::lower_bound(m_ordered.begin(), m_ordered.end(), slot,
                                     [this](int a, int b) { return Less(a, b); });
    m_ordered.insert(at, slot);
}

void GoodsView::RemoveSlots(const std::vector<char> &gone)
{
    std::vector<int> newSlot(m_rows.size(), -1);
    size_t next = 0;
    for (size_t slot = 0; slot < m_rows.size(); ++slot) {
        if (gone[slot])
            continue;
        newSlot[slot] = int(next);
        if (next != slot) {
            m_rows[next] = std::move(m_rows[slot]);
            m_passes[next] = m_passes[slot];
            for (std::vector<QString> *keys : {&m_folded[0], &m_folded[1]}) {
                if (!keys->empty())
                    (*keys)[next] = std::move((*keys)[slot]);
            }
            for (std::vector<OrderKey> *keys : KeptOrderKeys())
                (*keys)[next] = std::move((*keys)[slot]);
        }
        ++next;
    }
    m_rows.resize(next);
    m_passes.resize(next);
    for (std::vector<QString> *keys : {&m_folded[0], &m_folded[1]}) {
        if (!keys->empty())
            keys->resize(next);
    }
    for (std::vector<OrderKey> *keys : KeptOrderKeys())
        keys->resize(next);
    IndexAll();
    std::vector<int> ordered;
    ordered.reserve(next);
    for (int slot : m_ordered) {
        if (newSlot[size_t(slot)] >= 0)
            ordered.push_back(newSlot[size_t(slot)]);
    }
    m_ordered = std::move(ordered);
}

void GoodsView::Remove(const QList<qint64> &ids)
{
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
    const bool exists = query.next();

    emit AboutToChange();
    // The PLUs this write may have taken from or given to a good.
    std::vector<qint64> touchedPlus;
    for (const std::optional<qint64> &stale : {std::optional<qint64>(id), replacedId}) {
        const auto found = stale ? m_slotOfId.constFind(*stale) : m_slotOfId.cend();
        if (found != m_slotOfId.cend() && m_rows[size_t(*found)].plu)
            touchedPlus.push_back(*m_rows[size_t(*found)].plu);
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
    if (replacedId && *replacedId != id)
        markGone(*replacedId);
    if (!exists)
        markGone(id);
    if (anyGone)
        RemoveSlots(gone);
    if (exists) {
        const GoodsViewRow row = ReadRow(query);
        int slot = m_slotOfId.value(id, -1);
        if (slot < 0) {
            slot = int(m_rows.size());
            m_rows.push_back(row);
            m_passes.push_back(1);
            for (std::vector<QString> *keys : {&m_folded[0], &m_folded[1]}) {
                if (!keys->empty())
                    keys->emplace_back();
            }
            for (std::vector<OrderKey> *keys : KeptOrderKeys())
                keys->emplace_back();
            m_slotOfId.insert(id, slot);
        } else {
            Unplace(slot);
            m_rows[size_t(slot)] = row;
        }
        if (!m_folded[0].empty())
            m_folded[0][size_t(slot)] = Fold(row.visibleName);
        if (!m_folded[1].empty())
            m_folded[1][size_t(slot)] = Fold(row.visibleIngredients);
        for (int column = 0; column < GoodsFieldCount; ++column) {
            if (!m_orderKeys[column].empty())
                m_orderKeys[column][size_t(slot)] = MakeOrderKey(row, GoodsField(column));
        }
        m_passes[size_t(slot)] = Matches(slot, m_foldedSearch);
        if (m_order != GoodsOrder::None && m_orderColumn != GoodsField::Plu)
            OrderKeys(m_orderColumn); // made now if the list was empty until this good
        Place(slot);
        if (row.plu)
            touchedPlus.push_back(*row.plu);
    }
    for (qint64 plu : touchedPlus)
        ReindexPlu(plu);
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
    if (Searching() || m_order != GoodsOrder::None)
        shown.ids = ShownIds();
    return shown;
}
