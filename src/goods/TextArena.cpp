#include "goods/TextArena.h"

#include <cstring>

namespace {

// 64 KiB blocks: below the allocator's own threshold for mapping pages.
constexpr qsizetype kBlockUnits = 32 * 1024 - 64;

} // namespace

QString TextArena::Make(qsizetype size, QChar **out)
{
    if (size <= 0) {
        *out = nullptr;
        return {};
    }
    // Long texts take a block of their own, as they would anyway.
    if (size + 1 > kBlockUnits / 8) {
        QString text(size, Qt::Uninitialized);
        *out = text.data();
        return text;
    }
    if (m_block.isNull() || m_used + size + 1 > m_block.size()) {
        m_block = QString(kBlockUnits, Qt::Uninitialized);
        m_used = 0;
    }
    // The block is shared from its first text on: written through its raw
    // pointer, each text into units no other text holds, never through a
    // call that would copy it.
    QChar *const begin = const_cast<QChar *>(m_block.constData()) + m_used;
    begin[size] = QChar(); // terminated as every QString's own data is
    m_used += size + 1;
    QString::DataPointer text = m_block.data_ptr(); // one more reference to the block
    text.ptr = reinterpret_cast<char16_t *>(begin);
    text.size = size;
    *out = begin;
    return QString(std::move(text));
}

QString TextArena::Copy(QStringView text)
{
    QChar *out = nullptr;
    QString copy = Make(text.size(), &out);
    if (!text.isEmpty())
        std::memcpy(out, text.data(), size_t(text.size()) * sizeof(QChar));
    return copy;
}
