/*
 * Builds the lookup tables of a single-byte code page and converts text through them.
 * FromScaleCharTable makes the lower half map to itself, then asks the scale table for every
 * UTF-16 unit above 127 and records each one that lands on a high byte, in both directions.
 * Windows1251 starts from the table for 0x419 and adds 0x98. Encode and Decode then only index the
 * tables.
 */
#include "labels/AnsiCodePage.h"

#include "app/ScaleLanguage.h"

AnsiCodePage AnsiCodePage::Windows1251()
{
    AnsiCodePage page = FromScaleCharTable(ScaleCharTable::ForLcid(0x419));
    // Windows leaves 0x98 undefined in 1251; the stored logos use it as U+0098.
    page.m_toUnicode[0x98] = 0x98;
    page.m_fromUnicode[0x98] = 0x98;
    page.m_mapped[0x98] = true;
    return page;
}

AnsiCodePage AnsiCodePage::FromScaleCharTable(const ScaleCharTable &table)
{
    AnsiCodePage page;
    for (int b = 0; b < 128; ++b) {
        page.m_toUnicode[size_t(b)] = char16_t(b);
        page.m_fromUnicode[size_t(b)] = uint8_t(b);
        page.m_mapped[size_t(b)] = true;
    }
    // High bytes that no unit claims decode to U+FFFD.
    for (int b = 128; b < 256; ++b)
        page.m_toUnicode[size_t(b)] = 0xFFFD;
    for (int unit = 128; unit < 65536; ++unit) {
        const uint8_t b = table.Byte(char16_t(unit));
        if (b >= 128) {
            // When two units give the same byte, the higher unit wins for decoding, while both
            // still encode to that byte.
            page.m_toUnicode[b] = char16_t(unit);
            page.m_fromUnicode[size_t(unit)] = b;
            page.m_mapped[size_t(unit)] = true;
        }
    }
    return page;
}

QByteArray AnsiCodePage::Encode(const QString &text) const
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = units[i];
        // Each UTF-16 unit is looked up on its own, so a surrogate pair becomes two '?' bytes.
        bytes[i] = m_mapped[unit] ? char(m_fromUnicode[unit]) : '?';
    }
    return bytes;
}

QString AnsiCodePage::Decode(const QByteArray &bytes) const
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(m_toUnicode[uint8_t(bytes[i])]);
    return text;
}
