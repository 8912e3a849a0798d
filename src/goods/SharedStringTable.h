#pragma once

#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// The shared strings of a workbook as UTF-8 in a few large blocks, bounded in
// count and bytes: they come before the sheet, so all must be held, but a
// part of a gigabyte of strings must not become gigabytes of memory.
class SharedStringTable
{
public:
    // False past the bounds; the string is not kept then.
    bool Add(std::string_view text);
    qsizetype Size() const { return qsizetype(m_entries.size()); }
    std::string_view At(qsizetype index) const;

private:
    struct Entry
    {
        std::uint32_t block;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockUsed = 0;
    std::vector<Entry> m_entries;
    std::size_t m_bytes = 0;
};
