/*
 * Ranks a column of goods texts for sorting. Each text becomes a GoodsOrderValue: a number when
 * numbers are asked for and the text parses, otherwise text compared with a Russian collator.
 * RankGoodsTexts sorts slot indexes, breaks ties by ID and assigns dense ranks.
 */
#include "goods/GoodsRanks.h"

#include <QLocale>

#include <algorithm>
#include <optional>

QCollator GoodsCollator()
{
    return QCollator(QLocale(QLocale::Russian, QLocale::Russia));
}

GoodsOrderValue::GoodsOrderValue(const QString &value, bool numbers)
{
    if (value.isNull())
        return;
    if (numbers) {
        const QString number = value.trimmed();
        if (number.isEmpty())
            return;
        bool ok = false;
        // Prices are stored with the decimal separator of whoever typed them.
        m_number = QString(number).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok) {
            m_kind = Number;
            return;
        }
    }
    m_kind = Text;
}

GoodsColumnRanks RankGoodsTexts(const std::vector<QString> &texts, const std::vector<qint64> &ids,
                                bool numbers, GoodsRankBy by, const std::function<bool()> &canceled)
{
    const size_t count = texts.size();
    const QCollator collator = GoodsCollator();
    std::vector<GoodsOrderValue> values;
    values.reserve(count);
    for (const QString &text : texts)
        values.emplace_back(text, numbers);
    std::vector<std::optional<QCollatorSortKey>> keys;
    // With Keys, a sort key is built once for each text value so comparisons skip collating the
    // strings again; otherwise every comparison calls the collator.
    if (by == GoodsRankBy::Keys) {
        keys.resize(count);
        for (size_t slot = 0; slot < count; ++slot) {
            if (values[slot].IsText())
                keys[slot] = collator.sortKey(texts[slot]);
        }
    }
    // Once canceled every pair compares equal, so the sort ends soon.
    bool gaveUp = false;
    size_t asked = 0;
    auto compare = [&](int a, int b) {
        if (gaveUp)
            return 0;
        // The cancel callback is asked only on every 4096th comparison to keep its cost small.
        if (canceled && (++asked & 0xfff) == 0 && canceled()) {
            gaveUp = true;
            return 0;
        }
        return values[size_t(a)].Compare(values[size_t(b)], [&] {
            return keys.empty() ? collator.compare(texts[size_t(a)], texts[size_t(b)])
                                : keys[size_t(a)]->compare(*keys[size_t(b)]);
        });
    };
    GoodsColumnRanks ranks;
    ranks.byRank.resize(count);
    for (size_t slot = 0; slot < count; ++slot)
        ranks.byRank[slot] = int(slot);
    std::sort(ranks.byRank.begin(), ranks.byRank.end(), [&](int a, int b) {
        const int order = compare(a, b);
        // Equal values are ordered by ID, so the order is the same from run to run.
        return order != 0 ? order < 0 : ids[size_t(a)] < ids[size_t(b)];
    });
    ranks.rank.resize(count);
    int rank = 0;
    for (size_t i = 0; i < count; ++i) {
        // Ranks are dense and equal neighbours share one, e.g. values 3, 3, 7 give ranks 0, 0, 1.
        if (i > 0 && compare(ranks.byRank[i - 1], ranks.byRank[i]) != 0)
            ++rank;
        ranks.rank[size_t(ranks.byRank[i])] = rank;
    }
    // A canceled sort returns empty ranks rather than a partial order.
    if (gaveUp)
        return GoodsColumnRanks();
    return ranks;
}
