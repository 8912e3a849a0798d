/*
 * Keeps the ten decoded sheets of one folder. A sheet is decoded again only when its file's size
 * or modification time differs from what was recorded at its last decode.
 */
#include "labels/FontSheets.h"

#include <QDir>
#include <QFileInfo>

bool FontSheets::Refresh(const QString &folder, QString *error)
{
    if (folder != m_folder) {
        m_entries = {};
        m_folder = folder;
    }
    for (int scale = 1; scale <= 10; ++scale) {
        Entry &entry = m_entries[size_t(scale - 1)];
        const FontMetrics metrics = FontMetricsForScale(scale);
        const QString path = QDir(folder).filePath(metrics.fileName);
        const QFileInfo info(path);
        if (entry.loaded && info.exists() && info.size() == entry.size
            && info.lastModified() == entry.modified)
            continue;
        entry.loaded = false;
        // The count goes up before Load, so failed decodes are counted too.
        ++m_decodes;
        if (!FontSheet::Load(path, metrics, entry.sheet, error)) {
            // Later scales are not tried, and the next Refresh decodes all ten again.
            m_entries = {};
            return false;
        }
        entry.size = info.size();
        entry.modified = info.lastModified();
        entry.loaded = true;
    }
    return true;
}

const FontSheet *FontSheets::ForScale(int scale) const
{
    if (scale < 1 || scale > 10 || !m_entries[size_t(scale - 1)].loaded)
        return nullptr;
    return &m_entries[size_t(scale - 1)].sheet;
}
