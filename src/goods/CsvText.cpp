/*
 * Checks, decodes and encodes CSV text in UTF-8 or Windows-1251. FirstBadByte validates raw bytes.
 * DecodeTo then writes their UTF-16 text into a caller's buffer; its UTF-8 path trusts that check
 * and does no validation of its own, so it must run only on bytes that passed it. Decode wraps
 * DecodeTo into a QString. Encode goes the other way, through a reverse table built lazily from
 * the same code page table.
 */
#include "goods/CsvText.h"

#include "app/CodePageTables.h"

#include <QByteArrayView>

#include <array>
#include <cstdint>

namespace CsvText {
namespace {

// The Windows-1251 byte of each character, 0 for none; built once.
const std::array<uint8_t, 65536> &FromUnicode1251()
{
    // The table is a function-local static, so it is built once, on first use, with thread-safe
    // initialisation.
    static const std::array<uint8_t, 65536> table = [] {
        // The zeroed array leaves 0 for every character with no byte. Starting at 1 keeps NUL at 0
        // too, so Encode refuses it.
        std::array<uint8_t, 65536> t{};
        for (int b = 1; b < 0x80; ++b)
            t[std::size_t(b)] = uint8_t(b);
        for (int b = 0x80; b < 0x100; ++b) {
            // Code page entries of 0 mark bytes that have no character; they are skipped.
            const char16_t c = CodePages::Windows1251[b - 0x80];
            if (c != 0)
                t[c] = uint8_t(b);
        }
        return t;
    }();
    return table;
}

// The length of the valid UTF-8 sequence at data[i], or 0 when it is not one.
qsizetype Utf8SequenceAt(const unsigned char *data, qsizetype i, qsizetype size)
{
    const unsigned char lead = data[i];
    qsizetype length = 0;
    char32_t least = 0;
    char32_t value = 0;
    // The lead byte fixes the length and the smallest value that length may encode. Leads C0, C1
    // and F5 and above never start a valid sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, least = 0x80, value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, least = 0x800, value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, least = 0x10000, value = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data is not valid.
    if (size - i < length)
        return 0;
    for (qsizetype k = 1; k < length; ++k) {
        const unsigned char next = data[i + k];
        // Every continuation byte must have the form 10xxxxxx. For E0 80 80 the value works out as
        // 0, below 0x800, and is refused as overlong.
        if ((next & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    return length;
}

// Bytes FirstBadByte passed as UTF-8, decoded without checking them again.
// A leading U+FEFF is dropped from each text, as Qt's stateless decoder does.
QChar *DecodeCheckedUtf8(const char *data, qsizetype size, QChar *out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const unsigned char *const end = p + size;
    // A UTF-8 byte-order mark at the start of this text is dropped.
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        p += 3;
    char16_t *o = reinterpret_cast<char16_t *>(out);
    // Each byte yields at most one UTF-16 unit, and four bytes yield two. A buffer with one unit
    // per input byte is therefore always large enough.
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            *o++ = lead;
            ++p;
        } else if (lead < 0xE0) {
            *o++ = char16_t(((lead & 0x1Fu) << 6) | (p[1] & 0x3Fu));
            p += 2;
        } else if (lead < 0xF0) {
            *o++ = char16_t(((lead & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu));
            p += 3;
        } else {
            const char32_t value = ((lead & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12)
                                   | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
            *o++ = QChar::highSurrogate(value);
            *o++ = QChar::lowSurrogate(value);
            p += 4;
        }
    }
    return reinterpret_cast<QChar *>(o);
}

} // namespace

qsizetype FirstBadByte(const char *data, qsizetype size, CsvEncoding encoding)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    // For Windows-1251, bytes below 0x80 always pass; a higher byte fails when its table entry is
    // 0.
    if (encoding == CsvEncoding::Windows1251) {
        for (qsizetype i = 0; i < size; ++i) {
            if (bytes[i] >= 0x80 && CodePages::Windows1251[bytes[i] - 0x80] == 0)
                return i;
        }
        return -1;
    }
    // Qt's check is the fast one; the walk below only finds where it fails.
    if (QByteArrayView(data, size).isValidUtf8())
        return -1;
    // The walk returns the offset of the first byte that starts no valid sequence. For "A", C3,
    // "(" it returns 1, since "(" is not a continuation byte.
    for (qsizetype i = 0; i < size;) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const qsizetype length = Utf8SequenceAt(bytes, i, size);
        if (length == 0)
            return i;
        i += length;
    }
    return -1;
}

QString Decode(const char *data, qsizetype size, CsvEncoding encoding)
{
    if (encoding != CsvEncoding::Windows1251)
        return QString::fromUtf8(data, size);
    // Windows-1251 gives exactly one unit per byte, so size units fill the string.
    QString text(size, Qt::Uninitialized);
    DecodeTo(data, size, encoding, text.data());
    return text;
}

QChar *DecodeTo(const char *data, qsizetype size, CsvEncoding encoding, QChar *out)
{
    // This path assumes the bytes already passed FirstBadByte.
    if (encoding != CsvEncoding::Windows1251)
        return DecodeCheckedUtf8(data, size, out);
    for (qsizetype i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        *out++ = QChar(byte < 0x80 ? char16_t(byte) : CodePages::Windows1251[byte - 0x80]);
    }
    return out;
}

bool Encode(const QString &text, CsvEncoding encoding, QByteArray *out, qsizetype *badIndex)
{
    if (encoding != CsvEncoding::Windows1251) {
        // UTF-8 can hold every character, so this path always succeeds.
        out->append(text.toUtf8());
        return true;
    }
    const std::array<uint8_t, 65536> &table = FromUnicode1251();
    const qsizetype start = out->size();
    // One byte is set aside per UTF-16 unit, since Windows-1251 writes exactly one byte per
    // character.
    out->resize(start + text.size());
    char *bytes = out->data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // NUL has no place in a text file either.
        if (table[c] == 0) {
            // On failure out is cut back to its former size, dropping the partial text. *badIndex
            // is the index of the first unencodable unit and is set only on failure.
            out->resize(start);
            *badIndex = i;
            return false;
        }
        bytes[i] = static_cast<char>(table[c]);
    }
    return true;
}

} // namespace CsvText
