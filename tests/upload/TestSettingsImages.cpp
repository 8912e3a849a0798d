/*
 * Checks the bytes that the terminal-settings, empty, fixed and catalogue image builders write
 * into an ImageBuffer sized by its ScaleImageId. Helpers turn name/value pairs into SettingsRows,
 * where an invalid QVariant becomes a NULL row. They also run BuildTerminalSettingsImage and
 * return "failed" on a nonzero result or an overrun, so a comparison shows the failure rather than
 * partial bytes. The data-driven test varies one settings group at a time and wraps the expected
 * groups in the fixed header and an empty key group. The other tests compare whole images built
 * from a new-project template, key code tables and the fixed builders.
 */
#include "ImageBytes.h"

#include "app/ScaleLanguage.h"
#include "upload/FixedImageBuilders.h"
#include "upload/ImageBuffer.h"
#include "upload/KeypadRow.h"
#include "upload/ScaleImageId.h"
#include "upload/SettingsRows.h"
#include "upload/TerminalSettingsImageBuilder.h"

#include <QtTest>

namespace {

using SettingList = QList<QPair<QString, QVariant>>; // invalid QVariant: NULL

// Names the buffer and bounds it by the capacity its id prescribes, which is the bound
// BuildSettings checks through Overrun().
ImageBuffer Image(ScaleImageId id)
{
    return ImageBuffer(ScaleImageName(id), ScaleImageCapacity(id));
}

// A valid value is stored as its string, so "x" reaches the builder as text; an invalid QVariant
// stores std::nullopt, the NULL case fed for SettingsOperation, SettingsGoods and OptionPacking.
SettingsRows Settings(const SettingList &list)
{
    SettingsRows rows;
    for (const auto &[name, value] : list)
        rows.Set(name, value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    return rows;
}

// The settings rows of a new project that image 10 reads.
SettingList TemplateSettings()
{
    return {{"SettingsOperation", "10"},
            {"SettingsGoods", "0"},
            {"OptionPacking", "0"},
            {"OptionAutoResetGoods", "0"},
            {"OptionFreePrice", "0"},
            {"Option64GoodsKeys", "0"},
            {"OptionGoodsLabelsLink", "1"},
            {"Lock1", "1"},
            {"Lock2", "1"},
            {"Lock3", "0"},
            {"Lock4", "0"},
            {"Lock5", "1"},
            {"Lock6", "1"},
            {"Lock7", "0"},
            {"Lock8", "1"},
            {"Lock9", "0"},
            {"Lock10", "0"},
            {"Lock11", "0"},
            {"Lock12", "0"},
            {"KeysQuantity", "8"}};
}

// Keys 1-8, 11-18 ... 81-88, all free.
std::vector<KeypadRow> FreeKeypad()
{
    // Yields 8 + 64 = 72 rows, all with GoodsID -1, the 72 key slots of 15 bytes that
    // newProjectSettingsWithAllKeys expects in the key group.
    std::vector<KeypadRow> keys;
    for (int key = 1; key <= 8; ++key)
        keys.push_back({key, -1});
    for (int row = 1; row <= 8; ++row)
        for (int column = 1; column <= 8; ++column)
            keys.push_back({row * 10 + column, -1});
    return keys;
}

// Returns the literal "failed" when the builder gives a nonzero result or the buffer overran, so
// QCOMPARE prints a readable mismatch instead of comparing partial bytes.
QByteArray BuildSettings(const SettingList &list, bool trade, const std::vector<KeypadRow> &keys,
                         const QHash<qint64, QString> &codes = {})
{
    ImageBuffer image = Image(ScaleImageId::TerminalSettings);
    const int result =
        BuildTerminalSettingsImage(Settings(list), trade, keys, codes, ScaleCharTable(), image);
    if (result != 0 || image.Overrun())
        return "failed";
    return image.Bytes();
}

} // namespace

class TestSettingsImages : public QObject
{
    Q_OBJECT

private slots:
    void settingsGroups_data();
    void settingsGroups();
    void newProjectSettingsWithAllKeys();
    void keyCodes();
    void fixedImages();
    void catalogue();
};

void TestSettingsImages::settingsGroups_data()
{
    QTest::addColumn<SettingList>("settings");
    QTest::addColumn<bool>("trade");
    QTest::addColumn<QByteArray>("groups"); // groups 1 to 3

    QTest::newRow("no settings rows")
        << SettingList{} << true << Hex("0400 00000000  0400 00000000  0400 00000000");
    QTest::newRow("SettingsOperation 15") << SettingList{{"SettingsOperation", "15"}} << false
                                          << Hex("0500 01000000 0A  0400 00000000  0400 00000000");
    QTest::newRow("SettingsOperation 11") << SettingList{{"SettingsOperation", "11"}} << false
                                          << Hex("0500 01000000 0B  0400 00000000  0400 00000000");
    // A NULL SettingsOperation and a non-numeric one are both expected to give the same byte as
    // 15, while 11 gives another.
    QTest::newRow("SettingsOperation NULL")
        << SettingList{{"SettingsOperation", QVariant()}} << false
        << Hex("0500 01000000 0A  0400 00000000  0400 00000000");
    QTest::newRow("SettingsOperation not a number")
        << SettingList{{"SettingsOperation", "x"}} << false
        << Hex("0500 01000000 0A  0400 00000000  0400 00000000");
    QTest::newRow("SettingsGoods")
        << SettingList{{"SettingsGoods", "Молоко и сыр 1234"}, {"SettingsOperation", "11"}} << false
        << Hex("1400 05000000 0B CCEEEBEEEAEE20E820F1FBF0203132 0400 00000000  0400 00000000");
    // A NULL SettingsGoods still writes its 15-byte text field, all spaces; the row above shows a
    // 17-character name cut to those same 15 bytes.
    QTest::newRow("SettingsGoods NULL") << SettingList{{"SettingsGoods", QVariant()}} << false
                                        << Hex("1300 04000000 202020202020202020202020202020 "
                                               "0400 00000000  0400 00000000");
    QTest::newRow("OptionPacking 2") << SettingList{{"OptionPacking", "2"}} << false
                                     << Hex("0400 00000000  0500 02000000 00  0400 00000000");
    QTest::newRow("OptionPacking 1") << SettingList{{"OptionPacking", "1"}} << false
                                     << Hex("0400 00000000  0500 02000000 01  0400 00000000");
    QTest::newRow("OptionPacking NULL") << SettingList{{"OptionPacking", QVariant()}} << false
                                        << Hex("0400 00000000  0500 02000000 00  0400 00000000");
    // The same two rows give one value byte without trade and two with it, because free price is
    // written only for the trade type.
    QTest::newRow("industrial: no free price")
        << SettingList{{"OptionFreePrice", "1"}, {"OptionAutoResetGoods", "1"}} << false
        << Hex("0400 00000000  0500 04000000 01  0400 00000000");
    QTest::newRow("trade: free price")
        << SettingList{{"OptionFreePrice", "1"}, {"OptionAutoResetGoods", "1"}} << true
        << Hex("0400 00000000  0600 44000000 01 01  0400 00000000");
    // The rows are given out of order, yet the expected value bytes follow the builder's own fixed
    // order.
    QTest::newRow("options in bit order")
        << SettingList{{"OptionGoodsLabelsLink", "1"},
                       {"Option64GoodsKeys", "1"},
                       {"OptionFreePrice", "0"},
                       {"OptionPacking", "1"}}
        << true << Hex("0400 00000000  0800 42A00000 01 00 01 01  0400 00000000");
    // Four lock rows give only three value bytes: Lock11 is set but is not written.
    QTest::newRow("locks 1 and 10, lock 11 not written")
        << SettingList{{"Lock10", "1"}, {"Lock1", "1"}, {"Lock11", "1"}, {"Lock5", "7"}} << false
        << Hex("0400 00000000  0400 00000000  0700 11020000 01 00 01");
}

void TestSettingsImages::settingsGroups()
{
    QFETCH(SettingList, settings);
    QFETCH(bool, trade);
    QFETCH(QByteArray, groups);
    // name, record 1, record length, reserved, groups 1-3, then an empty key group
    const int bodyLength = 2 + int(groups.size()) + 11;
    // The length is written as one byte followed by a zero byte; the largest row here gives 2 + 32
    // + 11 = 45, which stays below 256.
    const QByteArray expected = QByteArray("10PC0000000000") + Hex("01000000") + char(bodyLength)
                                + char(0) + Hex("0000") + groups + Hex("0900 000000000000000000");
    QCOMPARE(BuildSettings(settings, trade, {}).toHex(' '), expected.toHex(' '));
}

void TestSettingsImages::newProjectSettingsWithAllKeys()
{
    // Body: 2 + (2 + 20) + (2 + 8) + (2 + 14) + (2 + 9 + 72 * 15) = 1141 (0x475).
    const QByteArray expected = QByteArray("10PC0000000000") + Hex("01000000 7504 0000")
                                + Hex("1400 05000000 0A '0' 2020202020202020202020202020")
                                + Hex("0800 06A00000 00 00 00 01")
                                + Hex("0E00 FF030000 01 01 00 00 01 01 00 01 00 00")
                                + Hex("4104 FFFFFFFFFFFFFFFFFF") + Repeat(' ', 72 * 15);
    // The 14 name bytes, 4 record bytes and the 2-byte length make 20, and with the 1141-byte body
    // that gives 1161.
    const QByteArray image = BuildSettings(TemplateSettings(), false, FreeKeypad());
    QCOMPARE(image.size(), 1161);
    QCOMPARE(image.toHex(' '), expected.toHex(' '));

    // The trade type adds the free-price byte: 1,162 bytes, the most the image needs.
    const QByteArray trade = BuildSettings(TemplateSettings(), true, FreeKeypad());
    QCOMPARE(trade.size(), 1162);
    // The length field moves from 0x475 to 0x476 (1142) for the one extra free-price byte.
    QCOMPARE(trade.mid(18, 2), Hex("7604"));
    // Group 2 starts at offset 44: 20 header bytes, 2 reserved bytes and the 22 bytes of group 1.
    QCOMPARE(trade.mid(44, 9), Hex("0900 46A00000 00 00 00"));

    // Rows past the 72 keys of the bitmap are not written.
    std::vector<KeypadRow> extra = FreeKeypad();
    // With keys 89 and 99 there are 74 rows, yet the image must still equal the 72-key one byte
    // for byte.
    extra.push_back({89, -1});
    extra.push_back({99, -1});
    QCOMPARE(BuildSettings(TemplateSettings(), false, extra), image);
}

void TestSettingsImages::keyCodes()
{
    // These nine keys fill the first slots in order; each slot takes 15 bytes of code, padded with
    // spaces or left blank when the GoodsID is NULL, -1, unknown or has an empty code.
    std::vector<KeypadRow> keys = {{1, 7}, {2, std::nullopt}, {3, -1}, {4, 99}, {5, 8}, {6, 9},
                                   {7, 7}, {8, 10},           {11, 7}};
    // Code 8 is 19 characters and only its first 15 bytes are kept; the "é" code is expected as
    // one 00 byte followed by 14 spaces.
    const QHash<qint64, QString> codes = {{7, QStringLiteral("7")},
                                          {8, QStringLiteral("Код-123456789012345")},
                                          {9, QString()},
                                          {10, QStringLiteral("é")}};
    const QByteArray image = BuildSettings({}, false, keys, codes);
    // Group 4 starts after the 14-byte name, 6 bytes of record and length, 2 reserved bytes and
    // three 6-byte empty groups: 14 + 6 + 2 + 18 = 40.
    const QByteArray group4 = image.mid(14 + 6 + 2 + 18);
    const QString pad14(14, QLatin1Char(' '));
    QCOMPARE(group4.toHex(' '),
             (Hex("9000 FF0100000000000000") + "7" + pad14.toLatin1() // GoodsID 7
              + Repeat(' ', 15)                                       // NULL: a free key
              + Repeat(' ', 15)                                       // -1
              + Repeat(' ', 15)                                       // no such good
              + Hex("CAEEE4 2D 3132333435363738393031")               // cut to 15
              + Repeat(' ', 15)                                       // NULL code
              + "7" + pad14.toLatin1() + Hex("00") + Repeat(' ', 14) + "7" + pad14.toLatin1())
                 .toHex(' '));
}

void TestSettingsImages::fixedImages()
{
    // Each empty image is just its 14-character name with no record after it.
    for (ScaleImageId id : {ScaleImageId::Empty02, ScaleImageId::Empty03, ScaleImageId::Empty04}) {
        ImageBuffer image = Image(id);
        QCOMPARE(BuildEmptyImage(image), 0);
        QCOMPARE(image.Bytes(), QByteArray(ScaleImageName(id)));
    }
    QCOMPARE(QByteArray(ScaleImageName(ScaleImageId::Empty04)), QByteArray("04PC0000000000"));

    ImageBuffer image07 = Image(ScaleImageId::Fixed07);
    QCOMPARE(BuildFixedImage07(image07), 0);
    QCOMPARE(image07.Bytes().toHex(' '),
             Hex("'07PC0000000000' 01000000 0600 1E0000000000").toHex(' '));

    ImageBuffer image08 = Image(ScaleImageId::Fixed08);
    QCOMPARE(BuildFixedImage08(image08), 0);
    QCOMPARE(image08.Bytes().toHex(' '),
             (Hex("'08PC0000000000' 01000000 1000") + Repeat(0, 16)).toHex(' '));
}

void TestSettingsImages::catalogue()
{
    ImageBuffer image = Image(ScaleImageId::Catalogue);
    // ReadPos is made nonzero so that the check below shows the builder resets it to 0.
    image.ReadPos = 5;
    QCOMPARE(BuildCatalogueImage(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)), image), 0);
    // After the 20-byte header the time follows, one byte per field as year minus 2000, month,
    // day, hour, minute, second (24, 3, 5, 14, 7, 9). Then come 36 '0' characters, 0x04 and ten
    // 14-byte names: 20 + 6 + 36 + 1 + 140 = 203, and the length field 0xB7 = 183 = 203 - 20.
    QByteArray expected =
        Hex("'32PC0000000001' 01000000 B700 18 03 05 0E 07 09") + Repeat('0', 36) + Hex("04");
    for (const char *name : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
        expected += QByteArray(name) + "PC0000000000";
    QCOMPARE(image.Count(), 203);
    QCOMPARE(image.ReadPos, 0);
    QCOMPARE(image.Bytes().toHex(' '), expected.toHex(' '));

    image.Clear();
    // A second date checks that the fields come from the time given: 2031, 12, 31, 23, 59, 58
    // become 0x1F 0x0C 0x1F 0x17 0x3B 0x3A at offset 20.
    BuildCatalogueImage(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 58)), image);
    QCOMPARE(image.Bytes().mid(20, 6), Hex("1F 0C 1F 17 3B 3A"));
}

QTEST_GUILESS_MAIN(TestSettingsImages)
#include "TestSettingsImages.moc"
