/*
 * Builds the Unicode-to-byte table for the scales' code page and keeps the active language and
 * table in process-wide state. UpperHalfForLcid picks a 128-entry upper half per identifier,
 * either from a shared code page table or built by a function. ForLcid inverts that half into the
 * 65,536-entry table. SelectLanguage at start and ChooseLanguage later read or write
 * "Settings/LCID" and rebuild the active table; until one of them runs, Russian (0x419) is active.
 */
#include "app/ScaleLanguage.h"

#include "app/CodePageTables.h"
#include "app/LocaleLcid.h"

#include <QLocale>
#include <QSettings>

namespace {

// The upper half (bytes 0x80..0xFF) of a language's scale code page.
using UpperHalf = std::array<char16_t, 128>;

UpperHalf FromTable(const char16_t (&table)[128])
{
    UpperHalf half{};
    for (std::size_t i = 0; i < half.size(); ++i)
        half[i] = table[i];
    return half;
}

UpperHalf ArmenianHalf()
{
    UpperHalf half{};
    // The index is the byte minus 0x80, so byte 0xA2 fills half[0x22].
    auto set = [&half](int byte, char16_t unit) { half[std::size_t(byte - 0x80)] = unit; };
    const char16_t punctuation[] = {0x0587, 0x0589, 0x0029, 0x0028, 0x00BB, 0x00AB, 0x2013, 0x002E,
                                    0x055D, 0x002C, 0x002D, 0x058A, 0x2026, 0x055C, 0x055B, 0x055E};
    for (int i = 0; i < 16; ++i)
        set(0xA2 + i, punctuation[i]);
    // Capital and small letters alternate from byte 0xB2. k = 0 puts U+0531 at 0xB2 and U+0561 at
    // 0xB3, and k = 37 ends at 0xFC and 0xFD.
    for (int k = 0; k <= 37; ++k) {
        set(0xB2 + 2 * k, char16_t(0x0531 + k));
        set(0xB3 + 2 * k, char16_t(0x0561 + k));
    }
    set(0xFE, 0x055A);
    return half;
}

UpperHalf GeorgianHalf()
{
    UpperHalf half{};
    // Each byte from 0xA0 maps to U+1000 plus itself, so 0xA0 gives U+10A0. Bytes 0x80..0x9F stay
    // 0 and map to nothing.
    for (int b = 0xA0; b <= 0xFF; ++b)
        half[std::size_t(b - 0x80)] = char16_t(0x1000 + b);
    return half;
}

UpperHalf AzerbaijaniHalf()
{
    UpperHalf half = FromTable(CodePages::Windows1254);
    half[0xC6 - 0x80] = 0x018F;
    half[0xE6 - 0x80] = 0x0259;
    return half;
}

UpperHalf UpperHalfForLcid(uint32_t lcid)
{
    switch (lcid) {
    case 0x409: // English
    case 0x40C: // French
    case 0x410: // Italian
        return FromTable(CodePages::Windows1252);
    case 0x426: // Latvian
        return FromTable(CodePages::Windows1257);
    case 0x42B: // Armenian
        return ArmenianHalf();
    case 0x42C: // Azerbaijani (Latin)
        return AzerbaijaniHalf();
    case 0x437: // Georgian
        return GeorgianHalf();
    case 0x43F: // Kazakh
        return FromTable(CodePages::WindowsKz1048);
    case 0x442: // Turkmen
        return FromTable(CodePages::Windows1250);
    // Any identifier not listed, including Russian 0x419 and Bulgarian 0x402, gets Windows-1251.
    default: // Russian, Bulgarian and every language without a table of its own
        return FromTable(CodePages::Windows1251);
    }
}

uint32_t activeLcid = 0x419;
ScaleCharTable activeTable;

} // namespace

ScaleCharTable::ScaleCharTable() : ScaleCharTable(ForLcid(0x419)) {}

ScaleCharTable::ScaleCharTable(const std::array<uint8_t, 65536> &table) : m_table(table) {}

ScaleCharTable ScaleCharTable::ForLcid(uint32_t lcid)
{
    std::array<uint8_t, 65536> table{};
    for (std::size_t c = 0; c < 128; ++c)
        table[c] = uint8_t(c);
    const UpperHalf half = UpperHalfForLcid(lcid);
    for (std::size_t b = 0x80; b <= 0xFF; ++b) {
        // Zero entries are slots without a character and are skipped. The half is applied after
        // the identity part, so a unit below 0x80 listed in it takes the half's byte. If two bytes
        // list the same unit, the higher byte wins.
        if (half[b - 0x80] != 0)
            table[half[b - 0x80]] = uint8_t(b);
    }
    return ScaleCharTable(table);
}

void EncodeScaleText(const ScaleCharTable &table, const QString &text, uint8_t *dest)
{
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    // dest must hold text.size() bytes; units the table lacks become 0.
    for (qsizetype i = 0; i < text.size(); ++i)
        dest[i] = table.Byte(units[i]);
}

namespace {

const QString kLcidKey = QStringLiteral("Settings/LCID");

} // namespace

uint32_t StoredLcidOrSystemDefault(const QSettings &programSettings, bool *stored,
                                   uint32_t systemLcid)
{
    bool ok = false;
    // The stored text is hex without a prefix, so "419" reads as 0x419; 0 is treated as missing.
    const uint32_t lcid = programSettings.value(kLcidKey).toString().trimmed().toUInt(&ok, 16);
    ok = ok && lcid != 0;
    if (stored)
        *stored = ok;
    return ok ? lcid : systemLcid;
}

uint32_t SelectLanguage(QSettings &programSettings, uint32_t systemLcid)
{
    bool stored = false;
    const uint32_t lcid = StoredLcidOrSystemDefault(programSettings, &stored, systemLcid);
    if (!stored) {
        // The value is written in the same upper-case hex form, e.g. 0x42B as "42B", so the next
        // start reads it back as stored.
        programSettings.setValue(kLcidKey, LanguageFolderName(lcid));
        programSettings.sync();
    }
    activeLcid = lcid;
    activeTable = ScaleCharTable::ForLcid(lcid);
    return lcid;
}

bool ChooseLanguage(QSettings &programSettings, uint32_t lcid)
{
    programSettings.setValue(kLcidKey, LanguageFolderName(lcid));
    programSettings.sync();
    activeLcid = lcid;
    activeTable = ScaleCharTable::ForLcid(lcid);
    // The table is rebuilt before the status is checked, so a failed save still changes this run's
    // language.
    return programSettings.status() == QSettings::NoError;
}

const std::array<ScaleLanguageEntry, 11> &SupportedScaleLanguages()
{
    static const std::array<ScaleLanguageEntry, 11> languages{{
        {0x402, "Български"},
        {0x409, "English"},
        {0x40C, "Français"},
        {0x410, "Italiano"},
        {0x419, "Русский"},
        {0x426, "Latviešu"},
        {0x42B, "Հայերեն"},
        {0x42C, "Azərbaycan"},
        {0x437, "ქართული"},
        {0x43F, "Қазақ"},
        {0x442, "Türkmen"},
    }};
    return languages;
}

QString ScaleLanguageName(uint32_t lcid)
{
    for (const ScaleLanguageEntry &entry : SupportedScaleLanguages())
        if (entry.lcid == lcid)
            return QString::fromUtf8(entry.ownName);
    // An unlisted identifier falls back to hex, e.g. 0x415 gives "415".
    return LanguageFolderName(lcid);
}

uint32_t ActiveLCID()
{
    return activeLcid;
}

const ScaleCharTable &ActiveScaleCharTable()
{
    return activeTable;
}

uint32_t SystemDefaultLcid()
{
    return LcidForLocale(QLocale::system());
}

QString LanguageFolderName(uint32_t lcid)
{
    return QString::number(lcid, 16).toUpper();
}
