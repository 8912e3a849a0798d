/*
 * Checks how the scale's language is chosen and how text becomes the scale's single bytes.
 * ScaleCharTable::ForLcid gives a table from UTF-16 units to bytes, with 0 for a unit that has no
 * byte, and EncodeScaleText writes one byte per unit. SelectLanguage reads Settings/LCID from an
 * INI file, falls back to the identifier of the given locale, writes the outcome back, and sets
 * the process-wide active identifier and table; ChooseLanguage switches them and saves the choice.
 * Because that active state is shared, every case that reads it first calls SelectLanguage.
 * LcidForLocale and its sorted lookup table are checked last.
 */
#include "app/LocaleLcid.h"
#include "app/ScaleLanguage.h"

#include <QLocale>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

class TestScaleLanguage : public QObject
{
    Q_OBJECT

private slots:
    void encodesThroughLanguageTable_data();
    void encodesThroughLanguageTable();
    void tableIsOneToOneOnItsUpperHalf_data();
    void tableIsOneToOneOnItsUpperHalf();
    void encodeWritesOneBytePerUnitAndNothingMore();
    void selectLanguage_data();
    void selectLanguage();
    void chosenLanguageTakesEffectAtOnce_data();
    void chosenLanguageTakesEffectAtOnce();
    void unwritableSettingsStillChangeTheRun();
    void languagesNamedInTheirOwnCodePage();
    void folderName_data();
    void folderName();
    void localeLcid_data();
    void localeLcid();
    void localeTableIsSortedAndWhole();
};

void TestScaleLanguage::encodesThroughLanguageTable_data()
{
    QTest::addColumn<uint>("lcid");
    QTest::addColumn<uint>("unit");
    QTest::addColumn<int>("byte");

    // A byte of 0 means the unit has no byte in that language's table.
    QTest::newRow("ru: А") << 0x419u << 0x0410u << 0xC0;
    QTest::newRow("ru: я") << 0x419u << 0x044Fu << 0xFF;
    QTest::newRow("ru: №") << 0x419u << 0x2116u << 0xB9;
    QTest::newRow("ru: Ё") << 0x419u << 0x0401u << 0xA8;
    QTest::newRow("ru: é has no byte") << 0x419u << 0x00E9u << 0;
    QTest::newRow("ru: ASCII kept") << 0x419u << uint('Z') << int('Z');
    QTest::newRow("ru: control kept") << 0x419u << 0x0009u << 0x09;
    QTest::newRow("ru: U+0098 undefined") << 0x419u << 0x0098u << 0;
    QTest::newRow("bg as 1251") << 0x402u << 0x0416u << 0xC6;
    QTest::newRow("en: é") << 0x409u << 0x00E9u << 0xE9;
    QTest::newRow("en: € ") << 0x409u << 0x20ACu << 0x80;
    QTest::newRow("en: Cyrillic has no byte") << 0x409u << 0x0410u << 0;
    QTest::newRow("fr: ç") << 0x40Cu << 0x00E7u << 0xE7;
    QTest::newRow("it: à") << 0x410u << 0x00E0u << 0xE0;
    QTest::newRow("lv: ā") << 0x426u << 0x0101u << 0xE2;
    QTest::newRow("lv: Š") << 0x426u << 0x0160u << 0xD0;
    QTest::newRow("az: Ə") << 0x42Cu << 0x018Fu << 0xC6;
    QTest::newRow("az: ə") << 0x42Cu << 0x0259u << 0xE6;
    QTest::newRow("az: Æ replaced") << 0x42Cu << 0x00C6u << 0;
    QTest::newRow("az: ğ") << 0x42Cu << 0x011Fu << 0xF0;
    QTest::newRow("hy: Ա") << 0x42Bu << 0x0531u << 0xB2;
    QTest::newRow("hy: ա") << 0x42Bu << 0x0561u << 0xB3;
    QTest::newRow("hy: last capital Ֆ") << 0x42Bu << 0x0556u << 0xFC;
    QTest::newRow("hy: last small ֆ") << 0x42Bu << 0x0586u << 0xFD;
    QTest::newRow("hy: և") << 0x42Bu << 0x0587u << 0xA2;
    QTest::newRow("hy: ՚") << 0x42Bu << 0x055Au << 0xFE;
    QTest::newRow("hy: « at A7") << 0x42Bu << 0x00ABu << 0xA7;
    // The Armenian half repeats ( ) . , - and the table takes the later, upper byte.
    QTest::newRow("hy: ( moves up") << 0x42Bu << uint('(') << 0xA5;
    QTest::newRow("hy: - moves up") << 0x42Bu << uint('-') << 0xAC;
    QTest::newRow("ru: ( stays") << 0x419u << uint('(') << int('(');
    QTest::newRow("ka: Ⴀ") << 0x437u << 0x10A0u << 0xA0;
    QTest::newRow("ka: ჿ") << 0x437u << 0x10FFu << 0xFF;
    QTest::newRow("ka: ა") << 0x437u << 0x10D0u << 0xD0;
    QTest::newRow("kk: Ә") << 0x43Fu << 0x04D8u << 0xA3;
    QTest::newRow("kk: ң") << 0x43Fu << 0x04A3u << 0xBE;
    QTest::newRow("kk: Ж") << 0x43Fu << 0x0416u << 0xC6;
    QTest::newRow("tk: ň") << 0x442u << 0x0148u << 0xF2;
    QTest::newRow("tk: Ž") << 0x442u << 0x017Du << 0x8E;
    QTest::newRow("unsupported 407 as Russian") << 0x407u << 0x0410u << 0xC0;
}

void TestScaleLanguage::encodesThroughLanguageTable()
{
    QFETCH(uint, lcid);
    QFETCH(uint, unit);
    QFETCH(int, byte);
    const ScaleCharTable table = ScaleCharTable::ForLcid(lcid);
    // Identifiers without a table of their own, such as 0x407, get the Russian mapping, and 0x402
    // gives the same bytes as the Ж rows show.
    QCOMPARE(int(table.Byte(char16_t(unit))), byte);
}

void TestScaleLanguage::tableIsOneToOneOnItsUpperHalf_data()
{
    QTest::addColumn<uint>("lcid");
    QTest::addColumn<int>("definedBytes");
    // Bytes of the upper half that stand for a character.
    QTest::newRow("1251") << 0x419u << 127;
    // Each count is the number of distinct bytes from 0x80 up that some unit reaches in that
    // table.
    QTest::newRow("1252") << 0x409u << 123;
    QTest::newRow("1257") << 0x426u << 116;
    QTest::newRow("az 1254") << 0x42Cu << 121;
    QTest::newRow("armenian") << 0x42Bu << 16 + 76 + 1;
    QTest::newRow("georgian") << 0x437u << 96;
    QTest::newRow("kz-1048") << 0x43Fu << 127;
    QTest::newRow("1250") << 0x442u << 123;
}

void TestScaleLanguage::tableIsOneToOneOnItsUpperHalf()
{
    QFETCH(uint, lcid);
    QFETCH(int, definedBytes);
    const ScaleCharTable table = ScaleCharTable::ForLcid(lcid);
    // Records every byte already produced, so a second unit landing on the same byte fails the
    // case.
    QSet<int> seen;
    int mapped = 0;
    // Every non-ASCII unit of the BMP is tried. A nonzero byte must lie in the upper half and be
    // reached by no other unit, so each byte decodes back to exactly one character.
    for (int unit = 128; unit < 65536; ++unit) {
        const int byte = table.Byte(char16_t(unit));
        if (byte == 0)
            continue;
        QVERIFY2(byte >= 128, qPrintable(QString::number(unit, 16)));
        QVERIFY2(!seen.contains(byte), qPrintable(QString::number(byte, 16)));
        seen.insert(byte);
        ++mapped;
    }
    // Every ASCII unit maps to itself except the Armenian punctuation taken upwards.
    const QString armenianAscii = QStringLiteral("().,-");
    for (int c = 0; c < 128; ++c) {
        const int byte = table.Byte(char16_t(c));
        // The five Armenian punctuation marks are reached from ASCII units, so they are checked
        // here rather than in the loop above.
        if (lcid == 0x42B && armenianAscii.contains(QChar(c)))
            QVERIFY(byte >= 0xA2 && byte <= 0xB1);
        else
            QCOMPARE(byte, c);
    }
    // Those five bytes are missed by the loop over units from 128, hence the subtraction: 93 − 5 =
    // 88 for Armenian.
    const int expected = lcid == 0x42B ? definedBytes - 5 : definedBytes;
    QCOMPARE(mapped, expected);
}

void TestScaleLanguage::encodeWritesOneBytePerUnitAndNothingMore()
{
    const ScaleCharTable table = ScaleCharTable::ForLcid(0x419);
    uint8_t buffer[8];
    // 0xEE marks bytes the encoder must leave untouched.
    std::fill(std::begin(buffer), std::end(buffer), uint8_t(0xEE));
    EncodeScaleText(table, QStringLiteral("Хл é1"), buffer);
    const QByteArray got(reinterpret_cast<const char *>(buffer), 8);
    // Five units give five bytes: the two letters, the space as 0x20, é as 0 because the Russian
    // table has no byte for it, and '1' as 0x31. The last three bytes stay 0xEE, so no terminator
    // is written.
    QCOMPARE(got, QByteArray("\xD5\xEB\x20\x00\x31\xEE\xEE\xEE", 8));
}

void TestScaleLanguage::selectLanguage_data()
{
    QTest::addColumn<QString>("stored"); // "<missing>" leaves the key out
    QTest::addColumn<QString>("system"); // the user's locale
    QTest::addColumn<uint>("expected");
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<int>("cyrillicA");

    // Every identifier without a table of its own is Russian: А is C0.
    QTest::newRow("russian") << "419"
                             << "C" << 0x419u << "419" << 0xC0;
    // A stored value is read as hex in either case and written back as it was. 42c also shows the
    // Azerbaijani table, where А has no byte.
    QTest::newRow("lower-case hex") << "42c"
                                    << "ru_RU" << 0x42Cu << "42c" << 0;
    QTest::newRow("unsupported kept") << "407"
                                      << "ru_RU" << 0x407u << "407" << 0xC0;
    // A missing, empty, zero or non-hex value falls back to the system locale's identifier and is
    // written back in upper-case hex; kk_KZ, for example, gives 43F.
    QTest::newRow("missing, C") << "<missing>"
                                << "C" << 0x409u << "409" << 0;
    QTest::newRow("missing, Russian") << "<missing>"
                                      << "ru_RU" << 0x419u << "419" << 0xC0;
    QTest::newRow("missing, Canadian English") << "<missing>"
                                               << "en_CA" << 0x1009u << "1009" << 0xC0;
    QTest::newRow("empty, Greek") << ""
                                  << "el_GR" << 0x408u << "408" << 0xC0;
    QTest::newRow("zero, C") << "0"
                             << "C" << 0x409u << "409" << 0;
    QTest::newRow("not hex, Kazakh") << "ru"
                                     << "kk_KZ" << 0x43Fu << "43F" << 0xC0;
}

void TestScaleLanguage::selectLanguage()
{
    QFETCH(QString, stored);
    QFETCH(QString, system);
    QFETCH(uint, expected);
    QFETCH(QString, afterwards);
    QFETCH(int, cyrillicA);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vagora.ini"));
    {
        QSettings ini(path, QSettings::IniFormat);
        // A second key keeps the Settings group present even in the cases that leave LCID out.
        ini.setValue(QStringLiteral("Settings/Logging"), 1);
        if (stored != QLatin1String("<missing>"))
            ini.setValue(QStringLiteral("Settings/LCID"), stored);
    }
    QSettings ini(path, QSettings::IniFormat);
    QCOMPARE(SelectLanguage(ini, LcidForLocale(QLocale(system))), expected);
    QCOMPARE(ActiveLCID(), expected);
    QCOMPARE(int(ActiveScaleCharTable().Byte(u'А')), cyrillicA);
    // A new QSettings reads the file back to confirm what SelectLanguage stored.
    QSettings reread(path, QSettings::IniFormat);
    QCOMPARE(reread.value(QStringLiteral("Settings/LCID")).toString(), afterwards);
}

void TestScaleLanguage::chosenLanguageTakesEffectAtOnce_data()
{
    QTest::addColumn<uint>("chosen");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("text");  // one character of the language
    QTest::addColumn<int>("byte");      // its byte
    QTest::addColumn<int>("cyrillicA"); // А in the chosen table
    QTest::newRow("English") << 0x409u << "409"
                             << "é" << 0xE9 << 0;
    QTest::newRow("Azerbaijani") << 0x42Cu << "42C"
                                 << "Ə" << 0xC6 << 0;
    QTest::newRow("Kazakh") << 0x43Fu << "43F"
                            << "Қ" << 0x8D << 0xC0;
    QTest::newRow("Russian") << 0x419u << "419"
                             << "№" << 0xB9 << 0xC0;
}

void TestScaleLanguage::chosenLanguageTakesEffectAtOnce()
{
    QFETCH(uint, chosen);
    QFETCH(QString, written);
    QFETCH(QString, text);
    QFETCH(int, byte);
    QFETCH(int, cyrillicA);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Vagora.ini"));
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Settings/Logging"), 0);
        ini.setValue(QStringLiteral("Settings/LCID"), QStringLiteral("426"));
    }
    QSettings ini(path, QSettings::IniFormat);
    // The stored Latvian identifier wins over the 0x409 locale, giving a known table before the
    // switch.
    QCOMPARE(SelectLanguage(ini, 0x409), 0x426u);
    // ChooseLanguage must change the active identifier and table in the same run, not only at the
    // next start. It must write the choice and leave Logging as it was.
    QVERIFY(ChooseLanguage(ini, chosen));
    QCOMPARE(ActiveLCID(), chosen);
    QCOMPARE(int(ActiveScaleCharTable().Byte(text.at(0).unicode())), byte);
    QCOMPARE(int(ActiveScaleCharTable().Byte(u'А')), cyrillicA);
    QSettings reread(path, QSettings::IniFormat);
    QCOMPARE(reread.value(QStringLiteral("Settings/LCID")).toString(), written);
    QCOMPARE(reread.value(QStringLiteral("Settings/Logging")).toString(), QStringLiteral("0"));
    // The next start keeps the choice, whatever the system's language.
    QCOMPARE(SelectLanguage(reread, 0x409), chosen);
}

void TestScaleLanguage::unwritableSettingsStillChangeTheRun()
{
    QTemporaryDir dir;
    // A file where the settings' folder should be: no user, root included, can write there.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The INI path runs through a plain file, so the settings can never be saved.
    QSettings ini(dir.filePath(QStringLiteral("blocker/Vagora.ini")), QSettings::IniFormat);
    // Sets Russian as the starting state; its result does not matter here.
    SelectLanguage(ini, 0x419);
    // Saving fails and ChooseLanguage reports false, yet the active identifier and table still
    // switch to English.
    QVERIFY(!ChooseLanguage(ini, 0x409));
    QCOMPARE(ActiveLCID(), 0x409u);
    QCOMPARE(int(ActiveScaleCharTable().Byte(u'é')), 0xE9);
}

void TestScaleLanguage::languagesNamedInTheirOwnCodePage()
{
    QStringList folders;
    // Each name is encoded into a buffer filled with 0x01, so a zero byte can only come from a
    // character the table lacks.
    for (const ScaleLanguageEntry &language : SupportedScaleLanguages()) {
        folders << LanguageFolderName(language.lcid);
        // Each name is drawn and sent in its own language without a gap.
        const QString name = ScaleLanguageName(language.lcid);
        const ScaleCharTable table = ScaleCharTable::ForLcid(language.lcid);
        QByteArray bytes(name.size(), '\x01');
        EncodeScaleText(table, name, reinterpret_cast<uint8_t *>(bytes.data()));
        QVERIFY2(!name.isEmpty() && !bytes.contains('\0'), qPrintable(name));
    }
    // The languages the font sheets are made for.
    QCOMPARE(folders, (QStringList{"402", "409", "40C", "410", "419", "426", "42B", "42C", "437",
                                   "43F", "442"}));
    // An identifier outside the supported list is named by its hex code.
    QCOMPARE(ScaleLanguageName(0x419), QStringLiteral("Русский"));
    QCOMPARE(ScaleLanguageName(0x409), QStringLiteral("English"));
    QCOMPARE(ScaleLanguageName(0x426), QStringLiteral("Latviešu"));
    QCOMPARE(ScaleLanguageName(0x407), QStringLiteral("407"));
}

void TestScaleLanguage::folderName_data()
{
    QTest::addColumn<uint>("lcid");
    QTest::addColumn<QString>("name");
    // Folder names are upper-case hex without a prefix or leading zeros: 1049 is 0x419, giving
    // "419".
    QTest::newRow("russian") << 1049u << "419";
    QTest::newRow("french") << 0x40Cu << "40C";
    QTest::newRow("spanish") << 0xC0Au << "C0A";
}

void TestScaleLanguage::folderName()
{
    QFETCH(uint, lcid);
    QFETCH(QString, name);
    QCOMPARE(LanguageFolderName(lcid), name);
}

void TestScaleLanguage::localeLcid_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<uint>("lcid");
    // A locale with its own Windows identifier gets it. A locale without one, such as en_150 or
    // ru_UA, falls back to its language's own identifier, and the C locale counts as US English.
    QTest::newRow("C") << "C" << 0x409u;
    QTest::newRow("US English") << "en_US" << 0x409u;
    QTest::newRow("British English") << "en_GB" << 0x809u;
    QTest::newRow("Canadian English") << "en_CA" << 0x1009u;
    QTest::newRow("English of Europe: the language's own") << "en_150" << 0x409u;
    QTest::newRow("Russian") << "ru_RU" << 0x419u;
    QTest::newRow("Russian of Moldova") << "ru_MD" << 0x819u;
    QTest::newRow("Russian of Ukraine: the language's own") << "ru_UA" << 0x419u;
    QTest::newRow("Greek") << "el_GR" << 0x408u;
    QTest::newRow("Japanese") << "ja_JP" << 0x411u;
    QTest::newRow("Swiss German") << "de_CH" << 0x807u;
    QTest::newRow("Canadian French") << "fr_CA" << 0xC0Cu;
    QTest::newRow("Spanish") << "es_ES" << 0xC0Au;
    QTest::newRow("Armenian") << "hy_AM" << 0x42Bu;
    QTest::newRow("Azerbaijani, Latin") << "az_Latn_AZ" << 0x42Cu;
    QTest::newRow("Azerbaijani, Cyrillic") << "az_Cyrl_AZ" << 0x82Cu;
    QTest::newRow("Georgian") << "ka_GE" << 0x437u;
    QTest::newRow("Kazakh") << "kk_KZ" << 0x43Fu;
    QTest::newRow("Turkmen") << "tk_TM" << 0x442u;
    QTest::newRow("Serbian, Latin") << "sr_Latn_RS" << 0x241Au;
    QTest::newRow("Chinese, Taiwan") << "zh_TW" << 0x404u;
    QTest::newRow("Latvian") << "lv_LV" << 0x426u;
}

void TestScaleLanguage::localeLcid()
{
    QFETCH(QString, locale);
    QFETCH(uint, lcid);
    QCOMPARE(LcidForLocale(QLocale(locale)), lcid);
}

void TestScaleLanguage::localeTableIsSortedAndWhole()
{
    // The lookup is a binary search; every language Qt has a Windows
    // identifier for is in the table by its code alone.
    QVERIFY(kLocaleLcidTableSize > 300);
    // Requiring strcmp < 0 for each neighbouring pair demands strictly ascending order, which also
    // rules out duplicate codes.
    for (std::size_t i = 1; i < kLocaleLcidTableSize; ++i)
        QVERIFY2(std::strcmp(kLocaleLcidTable[i - 1].locale, kLocaleLcidTable[i].locale) < 0,
                 kLocaleLcidTable[i].locale);
    // Bare language codes must be present with a real identifier of 0x400 or more, so a lookup by
    // language alone succeeds.
    for (const char *language :
         {"el", "ja", "ru", "en", "de", "fr", "tr", "uk", "he", "ko", "th", "vi"}) {
        const auto found = std::find_if(
            kLocaleLcidTable, kLocaleLcidTable + kLocaleLcidTableSize,
            [language](const LocaleLcidEntry &e) { return std::strcmp(e.locale, language) == 0; });
        QVERIFY2(found != kLocaleLcidTable + kLocaleLcidTableSize, language);
        QVERIFY2(found->lcid >= 0x400, language);
    }
}

QTEST_GUILESS_MAIN(TestScaleLanguage)
#include "TestScaleLanguage.moc"
