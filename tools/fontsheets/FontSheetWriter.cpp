#include "FontSheetWriter.h"

#include "UnifontGlyphs.h"
#include "app/ScaleLanguage.h"
#include "labels/FontMetrics.h"

#include <QDir>
#include <QImage>

#include <array>

namespace {

// The colour of the ink: placeholders are drawn from the sheets as stored, so
// this is the colour a field's short name shows in the previews.
const QRgb kInk = qRgb(30, 90, 200);

// Character of each byte of the language's scale code page; 0 where none.
std::array<char16_t, 256> CharactersOfBytes(uint32_t lcid)
{
    const ScaleCharTable table = ScaleCharTable::ForLcid(lcid);
    std::array<char16_t, 256> characters{};
    for (int b = 33; b < 128; ++b)
        characters[size_t(b)] = char16_t(b);
    // ASCII keeps its bytes in every code page; an upper-half byte may also
    // stand for an ASCII character (the Armenian page repeats brackets).
    for (int unit = 33; unit < 65536; ++unit) {
        const uint8_t b = table.Byte(char16_t(unit));
        if (b >= 128 && characters[b] == 0)
            characters[b] = char16_t(unit);
    }
    return characters;
}

// A source glyph scaled to the cell by nearest pixel, then enlarged `zoom` times.
void DrawCell(QImage &sheet, int code, const UnifontGlyphs::Glyph &glyph, int width, int height,
              int zoom)
{
    for (int row = 0; row < height * zoom; ++row) {
        const int sourceRow = (row / zoom) * 16 / height;
        uchar *line = sheet.scanLine(row);
        for (int column = 0; column < width * zoom; ++column) {
            const int sourceColumn = (column / zoom) * glyph.width / width;
            if (UnifontGlyphs::Ink(glyph, sourceColumn, sourceRow))
                line[code * width * zoom + column] = 1;
        }
    }
}

} // namespace

bool WriteFontSheets(const UnifontGlyphs &glyphs, uint32_t lcid, const QString &folder,
                     QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    const std::array<char16_t, 256> characters = CharactersOfBytes(lcid);
    for (int scale = 1; scale <= 10; ++scale) {
        const FontMetrics metrics = FontMetricsForScale(scale);
        // The large sheets are the small ones doubled.
        const int zoom = scale >= 6 ? 2 : 1;
        const int baseWidth = metrics.cellWidth / zoom;
        const int baseHeight = metrics.cellHeight / zoom;
        QImage sheet(256 * metrics.cellWidth, metrics.cellHeight, QImage::Format_Indexed8);
        sheet.setColorTable({qRgb(255, 255, 255), kInk});
        sheet.fill(0);
        for (int code = 0; code < 256; ++code) {
            if (characters[size_t(code)] == 0)
                continue;
            if (const UnifontGlyphs::Glyph *glyph = glyphs.Find(characters[size_t(code)]))
                DrawCell(sheet, code, *glyph, baseWidth, baseHeight, zoom);
        }
        const QString path = QDir(folder).filePath(metrics.fileName);
        if (!sheet.save(path, "BMP")) {
            *error = QStringLiteral("cannot write %1").arg(path);
            return false;
        }
    }
    return true;
}
