#pragma once

#include "upload/GoodsRow.h"

#include <vector>

// Goods rows handed to the image build one at a time, so that the build can
// stop reading once the goods image is full.
class GoodsRowSource
{
public:
    virtual ~GoodsRowSource() = default;
    // The next row; false at the end or on a read error (the source keeps it).
    virtual bool Next(GoodsRow &row) = 0;
    // How many rows come after the last one Next gave, for the "left out"
    // count; -1 on a read error.
    virtual int CountRest() = 0;
};

// Rows already in memory.
class GoodsVectorSource : public GoodsRowSource
{
public:
    explicit GoodsVectorSource(const std::vector<GoodsRow> &rows) : m_rows(rows) {}
    bool Next(GoodsRow &row) override
    {
        if (m_next >= m_rows.size())
            return false;
        row = m_rows[m_next++];
        return true;
    }
    int CountRest() override { return int(m_rows.size() - m_next); }

private:
    const std::vector<GoodsRow> &m_rows;
    size_t m_next = 0;
};
