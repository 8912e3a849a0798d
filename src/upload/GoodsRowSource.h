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

private:
    const std::vector<GoodsRow> &m_rows;
    size_t m_next = 0;
};
