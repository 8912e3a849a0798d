#pragma once

#include <QHash>
#include <QString>

#include <vector>

// The glyphs of a GNU Unifont .hex file: 16 rows, 8 or 16 pixels wide.
class UnifontGlyphs
{
public:
    struct Glyph
    {
        int width = 0;             // 8 or 16
        std::vector<quint16> rows; // 16 rows, the leftmost pixel in the top bit of `width`
    };

    bool Load(const QString &path, QString *error);
    // nullptr when the font has no glyph for the code point.
    const Glyph *Find(char32_t codePoint) const;

    // Pixel of a glyph, column 0 on the left.
    static bool Ink(const Glyph &glyph, int column, int row);

private:
    QHash<char32_t, Glyph> m_glyphs;
};
