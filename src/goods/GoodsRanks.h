#pragma once

#include <QCollator>
#include <QString>

#include <functional>
#include <vector>

// One order column of the goods list ranked: each good's place among the
// column's values (equal values share one, gaps allowed) and the goods' slots
// in that order, ties by ID. A sort by (rank, ID) is the column's order.
struct GoodsColumnRanks
{
    std::vector<int> rank;   // per slot
    std::vector<int> byRank; // slots
};

// How the goods list compares two values of an order column: no value first,
// then numbers by value (price and shelf life only), then text in Russian
// collation.
class GoodsOrderValue
{
public:
    GoodsOrderValue() = default;
    GoodsOrderValue(const QString &value, bool numbers);
    // <0, 0, >0; `compareTexts` orders two texts.
    template <typename CompareTexts>
    int Compare(const GoodsOrderValue &other, CompareTexts compareTexts) const
    {
        if (m_kind != other.m_kind)
            return m_kind - other.m_kind;
        if (m_kind == Number)
            return m_number < other.m_number ? -1 : (other.m_number < m_number ? 1 : 0);
        return m_kind == Text ? compareTexts() : 0;
    }
    bool IsText() const { return m_kind == Text; }

private:
    enum Kind { None = 0, Number = 1, Text = 2 };
    int m_kind = None;
    double m_number = 0;
};

// How a ranking meets the texts: through collation keys (faster, but the
// keys of long texts weigh more than the texts) or compared in place.
enum class GoodsRankBy { Keys, InPlace };

// Ranks one column; `texts` and `ids` per slot. Any thread: it makes its own
// collator. A ranking `canceled` said to give up returns empty ranks.
GoodsColumnRanks RankGoodsTexts(const std::vector<QString> &texts, const std::vector<qint64> &ids,
                                bool numbers, GoodsRankBy by,
                                const std::function<bool()> &canceled = {});

// The collation of the list's texts.
QCollator GoodsCollator();
