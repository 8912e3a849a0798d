#pragma once

#include "labels/FontMetrics.h"

#include <QImage>

// One decoded font sheet: 256 glyph cells in a row, held twice. Values are
// drawn from the black-and-white copy (every pixel not pure white made
// black), placeholders from the colour copy as stored.
class FontSheet
{
public:
    FontSheet() = default;
    // Fails with the file error when the sheet cannot be read or holds fewer
    // than 256 cells of the font's size.
    static bool Load(const QString &path, const FontMetrics &metrics, FontSheet &sheet,
                     QString *error);

    const QImage &Copy(bool colour) const { return colour ? m_colour : m_blackAndWhite; }
    const FontMetrics &Metrics() const { return m_metrics; }

private:
    FontMetrics m_metrics;
    QImage m_blackAndWhite;
    QImage m_colour;
};
