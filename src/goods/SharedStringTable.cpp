#include "goods/SharedStringTable.h"

#include "goods/CutCellText.h"

#include <cstring>

namespace {

constexpr std::size_t kBlock = 4u << 20;
// A string is cut to CutCellText::kCharacters (up to four bytes each), so
// any fits in one block.
static_assert(std::size_t(CutCellText::kCharacters) * 4 <= kBlock);
// The kept columns of the largest sheet each with a string of its own.
constexpr std::size_t kMostStrings = 8u << 20;
constexpr std::size_t kMostBytes = 256u << 20;

} // namespace

bool SharedStringTable::Add(std::string_view text)
{
    if (m_entries.size() >= kMostStrings || m_bytes + text.size() > kMostBytes
        || text.size() > kBlock)
        return false;
    if (m_blocks.empty() || kBlock - m_blockUsed < text.size()) {
        m_blocks.emplace_back(new char[kBlock]);
        m_blockUsed = 0;
    }
    std::memcpy(m_blocks.back().get() + m_blockUsed, text.data(), text.size());
    m_entries.push_back({std::uint32_t(m_blocks.size() - 1), std::uint32_t(m_blockUsed),
                         std::uint32_t(text.size())});
    m_blockUsed += text.size();
    m_bytes += text.size();
    return true;
}

std::string_view SharedStringTable::At(qsizetype index) const
{
    const Entry &entry = m_entries.at(std::size_t(index));
    return {m_blocks.at(entry.block).get() + entry.offset, entry.size};
}
