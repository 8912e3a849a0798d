#include "upload/UploadCommands.h"

#include "labels/AnsiCodePage.h"
#include "upload/KeypadRow.h"
#include "upload/SettingsRows.h"

#include <algorithm>

namespace {

const int kKeyCodeLength = 15;
// In 64-key mode the first 8 rows belong to the small keyboard.
const size_t kFirstOneKeyRow = 8;
const size_t kOneKeyCount = 64;

int ToIntOr(const std::optional<QString> &value, int fallback)
{
    if (!value)
        return fallback;
    bool ok = false;
    const int number = value->toInt(&ok);
    return ok ? number : fallback;
}

// An option or lock byte: missing, NULL or non-numeric gives 0, above 1 gives 0.
char FlagByte(const SettingsRows &settings, const QString &name)
{
    const int value = ToIntOr(settings.Value(name), 0);
    return char(value > 1 ? 0 : value);
}

// The goods code on a key, padded with spaces and cut to 15 bytes so that a
// long code cannot shift the keys after it; a key without goods is spaces.
QByteArray KeyCode(const KeypadRow *key, const QHash<qint64, QString> &goodsCodes,
                   const AnsiCodePage &hostCodePage)
{
    QByteArray field(kKeyCodeLength, ' ');
    if (!key || !key->goodsId)
        return field;
    const auto code = goodsCodes.constFind(*key->goodsId);
    if (code == goodsCodes.constEnd())
        return field;
    const QByteArray bytes = hostCodePage.Encode(code->left(kKeyCodeLength));
    field.replace(0, bytes.size(), bytes);
    return field;
}

} // namespace

UploadCommands UploadCommands::Build(const SettingsRows &settings,
                                     const std::vector<KeypadRow> &keypad,
                                     const QHash<qint64, QString> &goodsCodes, bool keys64,
                                     bool tradeIndication, const AnsiCodePage &hostCodePage)
{
    UploadCommands commands;
    commands.keys64 = keys64;

    const QString operation = QStringLiteral("SettingsOperation");
    commands.hasOperatingMode = settings.Has(operation);
    int mode = ToIntOr(settings.Value(operation), 10);
    if (mode > 11)
        mode = 10;
    commands.operatingMode = QByteArray(1, char(0xA8)) + char(mode) + QByteArray(18, ' ');

    commands.options = QByteArray(21, '\0');
    commands.options[0] = char(0xAD);
    commands.options[2] = FlagByte(settings, QStringLiteral("OptionPacking"));
    commands.options[3] = FlagByte(settings, QStringLiteral("OptionAutoResetGoods"));
    if (tradeIndication)
        commands.options[7] = FlagByte(settings, QStringLiteral("OptionFreePrice"));
    commands.options[14] = FlagByte(settings, QStringLiteral("Option64GoodsKeys"));
    commands.options[16] = FlagByte(settings, QStringLiteral("OptionGoodsLabelsLink"));

    commands.keyLocks = QByteArray(1, char(0xAC));
    for (int i = 1; i <= 10; ++i)
        commands.keyLocks.append(FlagByte(settings, QStringLiteral("Lock%1").arg(i)));

    const auto keyAt = [&keypad](size_t row) {
        return row < keypad.size() ? &keypad[row] : nullptr;
    };
    if (!keys64) {
        commands.quickKeys8 = QByteArray(1, char(0xAB));
        for (size_t row = 0; row < 8; ++row)
            commands.quickKeys8.append(KeyCode(keyAt(row), goodsCodes, hostCodePage));
        return commands;
    }
    // Rows past the keyboard's 64 keys would be numbered 91 and on, which no
    // key has (and past 255 would wrap in the byte), so they are not sent.
    const size_t lastRow = std::min<size_t>(keypad.size(), kFirstOneKeyRow + kOneKeyCount);
    int group = 1;
    int position = 1;
    for (size_t row = kFirstOneKeyRow; row < lastRow; ++row) {
        const int number = group * 10 + position;
        commands.oneKeyNumbers.append(number);
        commands.oneKeys.append(QByteArray(1, char(0xB1)) + char(number)
                                + KeyCode(keyAt(row), goodsCodes, hostCodePage));
        if (++position > 8) {
            position = 1;
            ++group;
        }
    }
    return commands;
}
