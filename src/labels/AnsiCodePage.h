#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class ScaleCharTable;

// The host's single-byte code page, in which label template values travel
// (image 06 and the label-format file of the label editor). Logos are stored
// one character per byte, so decoding and encoding must be exact inverses
// over all 256 bytes.
class AnsiCodePage
{
public:
    // Windows-1251, with the byte 0x98 (undefined there) standing for U+0098.
    static AnsiCodePage Windows1251();
    // The upper half taken from a scale character table.
    static AnsiCodePage FromScaleCharTable(const ScaleCharTable &table);

    // One byte per UTF-16 code unit; a character outside the code page gives '?'.
    QByteArray Encode(const QString &text) const;
    QString Decode(const QByteArray &bytes) const;

private:
    AnsiCodePage() = default;

    std::array<char16_t, 256> m_toUnicode{};
    std::array<uint8_t, 65536> m_fromUnicode{};
    std::array<bool, 65536> m_mapped{};
};
