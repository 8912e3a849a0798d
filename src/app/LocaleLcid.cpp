/*
 * Maps a QLocale to a Windows language identifier by binary search in the generated table, trying
 * ever shorter keys.
 */
#include "app/LocaleLcid.h"

#include <QLocale>

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kUsEnglish = 0x409;

uint32_t Find(const QByteArray &key)
{
    const LocaleLcidEntry *begin = kLocaleLcidTable;
    const LocaleLcidEntry *end = kLocaleLcidTable + kLocaleLcidTableSize;
    const LocaleLcidEntry *it =
        std::lower_bound(begin, end, key, [](const LocaleLcidEntry &e, const QByteArray &k) {
            // strcmp order must match the table's sort. Find returns 0 for "not found", so an
            // entry with identifier 0 would count as absent.
            return std::strcmp(e.locale, k.constData()) < 0;
        });
    return it != end && key == it->locale ? it->lcid : 0;
}

} // namespace

uint32_t LcidForLocale(const QLocale &locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return kUsEnglish;
    const QByteArray language = QLocale::languageToCode(locale.language()).toLatin1();
    const QByteArray script = language + '_' + QLocale::scriptToCode(locale.script()).toLatin1();
    const QByteArray full = script + '_' + QLocale::territoryToCode(locale.territory()).toLatin1();
    // For Russian in Russia the keys are "ru_Cyrl_RU", then "ru_Cyrl", then "ru".
    for (const QByteArray &key : {full, script, language}) {
        if (const uint32_t lcid = Find(key))
            return lcid;
    }
    return kUsEnglish;
}
