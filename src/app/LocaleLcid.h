#pragma once

#include <cstddef>
#include <cstdint>

class QLocale;

// One row of the generated locale table: "lang_Script_TT", "lang_Script" or
// "lang" (Qt's codes) and its Windows language identifier.
struct LocaleLcidEntry
{
    const char *locale;
    uint32_t lcid;
};

// Sorted by locale; generated at build time by tools/lcidtable.
extern const LocaleLcidEntry kLocaleLcidTable[];
extern const std::size_t kLocaleLcidTableSize;

// The Windows language identifier of a locale: the locale itself, else its
// language and script, else its language; the "C" locale and languages
// Windows has no identifier for count as US English (409).
uint32_t LcidForLocale(const QLocale &locale);
