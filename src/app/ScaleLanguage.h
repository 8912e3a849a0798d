#pragma once

#include <QString>

#include <array>
#include <cstdint>

class QSettings;

// Unicode-to-byte table of the scales' 8-bit code page: 65,536 entries, one
// per UTF-16 code unit. 0..127 map to themselves, the language's upper half to
// 128..255, everything else to 0.
class ScaleCharTable
{
public:
    ScaleCharTable(); // Russian (Windows-1251)
    static ScaleCharTable ForLcid(uint32_t lcid);

    uint8_t Byte(char16_t unit) const { return m_table[unit]; }
    const std::array<uint8_t, 65536> &Table() const { return m_table; }

private:
    explicit ScaleCharTable(const std::array<uint8_t, 65536> &table);
    std::array<uint8_t, 65536> m_table{};
};

// Writes one byte per UTF-16 code unit of text into dest (text.size() bytes,
// nothing appended). The caller sizes, pads or cuts the buffer.
void EncodeScaleText(const ScaleCharTable &table, const QString &text, uint8_t *dest);

// The system's default language identifier (from the user's locale).
uint32_t SystemDefaultLcid();

// "LCID" (hex) of section "Settings" of the program settings, or systemLcid
// when it is missing, empty, not hex or 0 (*stored is then false).
uint32_t StoredLcidOrSystemDefault(const QSettings &programSettings, bool *stored = nullptr,
                                   uint32_t systemLcid = SystemDefaultLcid());

// The language of the run: StoredLcidOrSystemDefault, with the system's LCID
// written back in upper-case hex when the file had none. Builds the
// process-wide table returned by ActiveScaleCharTable().
uint32_t SelectLanguage(QSettings &programSettings, uint32_t systemLcid = SystemDefaultLcid());
uint32_t ActiveLCID();
const ScaleCharTable &ActiveScaleCharTable();

// The user's choice of the scales' language while the program runs: "LCID"
// written as SelectLanguage writes it and the process-wide table rebuilt at
// once. False when the settings file could not be written (the choice still
// holds for this run).
bool ChooseLanguage(QSettings &programSettings, uint32_t lcid);

// One language the scales support, named in its own language.
struct ScaleLanguageEntry
{
    uint32_t lcid;
    const char *ownName; // UTF-8
};
// The supported languages in the order of their identifiers.
const std::array<ScaleLanguageEntry, 11> &SupportedScaleLanguages();
// "Русский", "English", ...; for an identifier without a table of its own,
// its hexadecimal text.
QString ScaleLanguageName(uint32_t lcid);

// Folder name of the language's font sheets: upper-case hex, no leading zeros.
QString LanguageFolderName(uint32_t lcid);
