#pragma once

#include "labels/FontSheet.h"

#include <QDateTime>
#include <QString>

#include <array>

// The ten sheets of a language folder, decoded once and decoded again only
// when a file's size or modification time changes, or the folder changes.
class FontSheets
{
public:
    // Brings the sheets up to date with folder. On failure the error names
    // the file and every sheet is dropped, so nothing half-loaded is drawn.
    bool Refresh(const QString &folder, QString *error);

    // The sheet of a Scale 1..10; nullptr for any other Scale.
    const FontSheet *ForScale(int scale) const;

    // How many sheet files have been decoded so far (for tests of the cache).
    int DecodeCount() const { return m_decodes; }

private:
    struct Entry
    {
        FontSheet sheet;
        qint64 size = -1;
        QDateTime modified;
        bool loaded = false;
    };
    QString m_folder;
    std::array<Entry, 10> m_entries;
    int m_decodes = 0;
};
