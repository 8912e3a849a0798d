/*
 * Maps a template Scale to its font's cell geometry and sheet file name from one fixed table of
 * eleven rows; Scale 0 and scales out of range keep the 8 x 16 defaults and no file.
 */
#include "labels/FontMetrics.h"

#include <QStringList>

namespace {
struct FontRow
{
    int cellWidth;
    int cellHeight;
    const char *fileName;
    int charsPer54mm;
};

const FontRow kFonts[11] = {
    {8, 16, "", 54},
    {8, 16, "fonts8x16.bmp", 54},
    {8, 19, "fonts8x19.bmp", 54},
    {8, 22, "fonts8x22.bmp", 54},
    {12, 20, "fonts12x20.bmp", 36},
    {12, 24, "fonts12x24.bmp", 36},
    {16, 32, "fontm8x16.bmp", 27},
    {16, 38, "fontm8x19.bmp", 27},
    {16, 44, "fontm8x22.bmp", 27},
    {24, 40, "fontm12x20.bmp", 18},
    {24, 48, "fontm12x24.bmp", 18},
};

bool HasFont(int scale)
{
    return scale >= 0 && scale <= 10;
}
} // namespace

FontMetrics FontMetricsForScale(int scale)
{
    FontMetrics metrics;
    if (!HasFont(scale))
        return metrics;
    const FontRow &row = kFonts[scale];
    metrics.cellWidth = row.cellWidth;
    metrics.cellHeight = row.cellHeight;
    metrics.lineHeight = row.cellHeight;
    // Example: a 20-row cell gets pitch 21, while a 24-row cell keeps 24.
    metrics.pitch = row.cellHeight % 8 == 0 ? row.cellHeight : row.cellHeight + 1;
    metrics.fileName = QString::fromLatin1(row.fileName);
    return metrics;
}

int CharsPer54mm(int scale)
{
    return HasFont(scale) ? kFonts[scale].charsPer54mm : 54;
}

QStringList FontSheetFileNames()
{
    QStringList names;
    // Scale 0 is skipped because its row names no file.
    for (int scale = 1; scale <= 10; ++scale)
        names << QString::fromLatin1(kFonts[scale].fileName);
    return names;
}
