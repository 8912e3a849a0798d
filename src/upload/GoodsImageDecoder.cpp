/*
 * Reads the goods image and its key index image back into DecodedGood values, checking every
 * length so a damaged image gives an error with its byte offset instead of a read past the end.
 * The index is read first into a map from record ID to key. Then each goods record's header gives
 * its body length, and DecodeBody, on a cursor bounded by that length, follows the flag bits to
 * pick out price, type, label numbers, shelf life and name bytes. Name bytes become characters
 * through a reverse of the scale char table.
 */
#include "upload/GoodsImageDecoder.h"

#include "app/ScaleLanguage.h"
#include "upload/ScaleImageId.h"

#include <QHash>

#include <utility>

#include <array>

namespace {

constexpr int kNameLength = 14;
constexpr int kIndexBody = 19;

class Cursor
{
public:
    Cursor(const QByteArray &bytes, qsizetype from, qsizetype end)
        : m_bytes(bytes), m_pos(from), m_end(end)
    {
    }
    // Written as count <= end - pos so a large count cannot overflow a sum.
    bool Has(qsizetype count) const { return count <= m_end - m_pos; }
    // Reads size bytes as little-endian; callers check Has first, as Take itself does not.
    quint32 Take(int size)
    {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value |= quint32(quint8(m_bytes.at(m_pos + i))) << (8 * i);
        m_pos += size;
        return value;
    }
    QByteArray TakeBytes(qsizetype count)
    {
        const QByteArray bytes = m_bytes.mid(m_pos, count);
        m_pos += count;
        return bytes;
    }
    void Skip(qsizetype count) { m_pos += count; }
    qsizetype Pos() const { return m_pos; }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos;
    qsizetype m_end;
};

QString Damaged(const char *image, qsizetype at)
{
    return QStringLiteral("Файл %1 поврежден (байт %2)").arg(QLatin1String(image)).arg(at);
}

// Byte -> character of the scales' code page: the first unit that maps to it.
std::array<char16_t, 256> ByteCharacters(const ScaleCharTable &table)
{
    std::array<char16_t, 256> characters{};
    std::array<bool, 256> found{};
    // Walks every UTF-16 unit in rising order, so each byte maps to the lowest unit that gives it.
    for (uint32_t unit = 0; unit < 65536; ++unit) {
        const uint8_t byte = table.Table()[unit];
        if (!found[byte]) {
            found[byte] = true;
            characters[byte] = char16_t(unit);
        }
    }
    // Byte 0 is what a character without a byte became; a byte no character
    // gives cannot come from the builder either.
    characters[0] = u'?';
    for (int byte = 1; byte < 256; ++byte)
        if (!found[size_t(byte)])
            characters[size_t(byte)] = u'?';
    return characters;
}

bool DecodeIndex(const QByteArray &index, QHash<quint32, quint64> &keys, QString *error)
{
    if (!index.startsWith(ScaleImageName(ScaleImageId::GoodsIndex))) {
        *error = Damaged("05", 0);
        return false;
    }
    // Records start after the 14-byte image name.
    Cursor at(index, kNameLength, index.size());
    while (at.Has(1)) {
        // Each record needs a 6-byte header and a 19-byte body; a shorter tail or another body
        // length counts as damage.
        if (!at.Has(6 + kIndexBody)) {
            *error = Damaged("05", at.Pos());
            return false;
        }
        at.Skip(4);
        if (at.Take(2) != kIndexBody) {
            *error = Damaged("05", at.Pos() - 2);
            return false;
        }
        const quint64 low = at.Take(4);
        // Four low bytes, then two high ones, as the builder wrote them.
        const quint64 key = low | (quint64(at.Take(2)) << 32);
        // Keyed by record ID; a repeated ID keeps the last key.
        keys.insert(at.Take(4), key);
        at.Skip(9); // unit and factor
    }
    return true;
}

// The body of one goods record; false when it does not fit its length.
bool DecodeBody(Cursor &at, const std::array<char16_t, 256> &characters, DecodedGood &good)
{
    if (!at.Has(5))
        return false;
    at.Skip(1); // the fixed part's length follows from the flags
    const quint32 flags0 = at.Take(1);
    const quint32 flags1 = at.Take(1);
    at.Skip(2);
    const int codeLength = int(flags0 & 0x0F);
    // The fixed part's size from the flags, with the same sizes the builder adds, so it can be
    // checked together with the 2-byte name length that follows.
    const int fixed =
        codeLength + ((flags0 & 0x10) ? 5 : 0) + ((flags0 & 0x20) ? 4 : 0)
        + ((flags0 & 0x40) ? 4 : 0) + ((flags0 & 0x80) ? 4 : 0) + 1 + ((flags1 & 0x02) ? 2 : 0)
        + ((flags1 & 0x04) ? 1 : 0) + ((flags1 & 0x08) ? 1 : 0) + ((flags1 & 0x10) ? 6 : 0)
        + ((flags1 & 0x20) ? 4 : 0) + ((flags1 & 0x40) ? 4 : 0) + ((flags1 & 0x80) ? 1 : 0);
    if (!at.Has(fixed + 2))
        return false;
    // Code and unit are skipped; only the fields ScaleChanges compares are kept.
    at.Skip(codeLength + ((flags0 & 0x10) ? 5 : 0));
    if (flags0 & 0x20)
        good.price = at.Take(4);
    at.Skip(((flags0 & 0x40) ? 4 : 0) + ((flags0 & 0x80) ? 4 : 0));
    good.goodsType = quint8(at.Take(1));
    if (flags1 & 0x02) {
        good.mainLabel = quint8(at.Take(1));
        good.totalLabel = quint8(at.Take(1));
    }
    at.Skip(((flags1 & 0x04) ? 1 : 0) + ((flags1 & 0x08) ? 1 : 0) + ((flags1 & 0x10) ? 6 : 0));
    if (flags1 & 0x20)
        good.shelfLifeMinutes = at.Take(4);
    at.Skip(((flags1 & 0x40) ? 4 : 0) + ((flags1 & 0x80) ? 1 : 0));
    const quint32 nameLength = at.Take(2);
    if (!at.Has(qsizetype(nameLength) + 2))
        return false;
    good.nameBytes = at.TakeBytes(nameLength);
    good.name.reserve(good.nameBytes.size());
    for (const char byte : std::as_const(good.nameBytes))
        good.name.append(QChar(characters[quint8(byte)]));
    const quint32 ingredientsLength = at.Take(2);
    if (!at.Has(ingredientsLength))
        return false;
    at.Skip(ingredientsLength);
    // Trailing bytes mean the flags and the length disagree, so the record is refused.
    return !at.Has(1); // nothing left over in the body
}

} // namespace

bool DecodeGoodsImages(const QByteArray &goods, const QByteArray &index,
                       const ScaleCharTable &table, QVector<DecodedGood> &out, QString *error)
{
    out.clear();
    QHash<quint32, quint64> keys;
    if (!DecodeIndex(index, keys, error))
        return false;
    if (!goods.startsWith(ScaleImageName(ScaleImageId::Goods))) {
        *error = Damaged("01", 0);
        return false;
    }
    const std::array<char16_t, 256> characters = ByteCharacters(table);
    Cursor at(goods, kNameLength, goods.size());
    while (at.Has(1)) {
        const qsizetype start = at.Pos();
        if (!at.Has(6)) {
            *error = Damaged("01", start);
            return false;
        }
        DecodedGood good;
        good.id = at.Take(4);
        const quint32 bodyLength = at.Take(2);
        // The body length must fit what is left of the image.
        if (!at.Has(bodyLength)) {
            *error = Damaged("01", start);
            return false;
        }
        // A cursor bounded by this body keeps DecodeBody inside the record.
        Cursor body(goods, at.Pos(), at.Pos() + bodyLength);
        if (!DecodeBody(body, characters, good)) {
            *error = Damaged("01", start);
            return false;
        }
        at.Skip(bodyLength);
        const auto key = keys.constFind(good.id);
        // A good without an index record keeps no key.
        if (key != keys.constEnd())
            good.key = key.value();
        out.append(good);
    }
    return true;
}
