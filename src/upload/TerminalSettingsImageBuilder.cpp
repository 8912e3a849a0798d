/*
 * Serialises settings rows and keypad codes into one record of image 10 appended to an
 * ImageBuffer. The three settings groups share the layout AppendSettingsGroup writes: a length, a
 * 32-bit presence mask, then the payloads of the present rows in bit order. The key group has a
 * length, a 9-byte bitmap and the codes. Each length is written as zero first and patched once the
 * bytes after it are known.
 */
#include "upload/TerminalSettingsImageBuilder.h"

#include "upload/ImageBuffer.h"
#include "upload/KeypadRow.h"
#include "upload/ScaleText.h"
#include "upload/SettingsRows.h"

#include <algorithm>

namespace {

constexpr int kKeyCodeBytes = 15;
constexpr int kKeyBitmapBytes = 9;

int IntegerSetting(const SettingsRows &settings, const QString &name, int fallback)
{
    bool ok = false;
    // A missing or NULL row reads as empty text, which fails toInt, so it takes the fallback just
    // as non-numeric text does.
    const int value = settings.Value(name).value_or(QString()).toInt(&ok);
    return ok ? value : fallback;
}

quint8 OperationByte(const SettingsRows &settings, const QString &name)
{
    const int value = IntegerSetting(settings, name, 10);
    // Above 11 gives 10, e.g. 15 becomes 10; a missing or unreadable value is 10 as well.
    return quint8(value > 11 ? 10 : value);
}

quint8 SwitchByte(const SettingsRows &settings, const QString &name)
{
    const int value = IntegerSetting(settings, name, 0);
    // Above 1 gives 0, so a stored 2 reads as off.
    return quint8(value > 1 ? 0 : value);
}

// Writes a group of settings: GroupLength, four flag bytes, the payloads of
// the rows present; `write` appends the payload of bit b and says whether
// the setting of that bit was present.
template <typename WritePayload> void AppendSettingsGroup(ImageBuffer &image, WritePayload write)
{
    const int start = image.Count();
    image.AppendU16(0);
    image.AppendFill(0, 4);
    quint32 flags = 0;
    for (int bit = 0; bit < 32; ++bit) {
        if (write(bit))
            flags |= 1u << bit;
    }
    // The length counts the flag bytes and payloads after the length field: a group holding only
    // the operation byte gets 4 + 1 = 5.
    image.PutU16(start, quint32(image.Count() - start - 2));
    // The mask goes out low byte first: bits 1 and 13 make 0x2002, written as 02 20 00 00.
    for (int i = 0; i < 4; ++i)
        image.PutByte(start + 2 + i, quint8(flags >> (8 * i)));
}

} // namespace

int BuildTerminalSettingsImage(const SettingsRows &settings, bool tradeIndication,
                               const std::vector<KeypadRow> &keypad,
                               const QHash<qint64, QString> &goodsCodes,
                               const ScaleCharTable &table, ImageBuffer &image)
{
    image.StartIfEmpty();
    const int recordStart = image.Count();
    image.AppendU32(1);
    image.AppendU16(0);
    image.AppendFill(0, 2);

    // Group 1: operation.
    AppendSettingsGroup(image, [&](int bit) {
        if (bit == 0 && settings.Has(QStringLiteral("SettingsOperation"))) {
            image.AppendByte(OperationByte(settings, QStringLiteral("SettingsOperation")));
            return true;
        }
        if (bit == 2 && settings.Has(QStringLiteral("SettingsGoods"))) {
            AppendScaleField(image, table,
                             settings.Value(QStringLiteral("SettingsGoods")).value_or(QString()),
                             kKeyCodeBytes);
            return true;
        }
        return false;
    });

    // Group 2: options.
    AppendSettingsGroup(image, [&](int bit) {
        QString name;
        switch (bit) {
        case 1:
            name = QStringLiteral("OptionPacking");
            break;
        case 2:
            name = QStringLiteral("OptionAutoResetGoods");
            break;
        case 6:
            if (tradeIndication)
                name = QStringLiteral("OptionFreePrice");
            break;
        case 13:
            name = QStringLiteral("Option64GoodsKeys");
            break;
        case 15:
            name = QStringLiteral("OptionGoodsLabelsLink");
            break;
        default:
            break;
        }
        if (name.isEmpty() || !settings.Has(name))
            return false;
        image.AppendByte(SwitchByte(settings, name));
        return true;
    });

    // Group 3: key locks, bit 0 for Lock1 ... bit 9 for Lock10.
    AppendSettingsGroup(image, [&](int bit) {
        const QString name = QStringLiteral("Lock") + QString::number(bit + 1);
        if (bit > 9 || !settings.Has(name))
            return false;
        image.AppendByte(SwitchByte(settings, name));
        return true;
    });

    // Group 4: quick-call keys.
    const int keys = int(std::min<size_t>(keypad.size(), kTerminalKeyCount));
    // The length covers the bitmap and one 15-byte code per key, e.g. 10 keys give 9 + 150 = 159.
    image.AppendU16(quint32(kKeyBitmapBytes + kKeyCodeBytes * keys));
    quint8 bitmap[kKeyBitmapBytes] = {};
    // Key i sets bit i % 8 of byte i / 8: 10 keys give bytes FF 03 and then zeros; 72 keys fill
    // all nine.
    for (int i = 0; i < keys; ++i)
        bitmap[i / 8] |= quint8(1u << (i % 8));
    image.AppendBytes(bitmap, kKeyBitmapBytes);
    for (int i = 0; i < keys; ++i) {
        const std::optional<qint64> &goodsId = keypad[size_t(i)].goodsId;
        // A null GoodsID and an ID missing from goodsCodes both give an empty code, which still
        // takes a full 15-byte field so later keys keep their place.
        const QString code = goodsId ? goodsCodes.value(*goodsId) : QString();
        AppendScaleField(image, table, code, kKeyCodeBytes);
    }

    // The record length at recordStart + 4 covers everything after the leading U32 and this U16,
    // the two fill bytes included.
    image.PutU16(recordStart + 4, quint32(image.Count() - recordStart - 6));
    return 0;
}
