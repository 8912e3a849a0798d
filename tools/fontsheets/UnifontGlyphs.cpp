/*
 * Loads a GNU Unifont .hex file into a hash from code point to glyph and answers pixel queries on
 * those glyphs. Each line has the form "CODE:BITS": a hexadecimal code point, then 32 hex digits
 * for an 8-pixel-wide glyph or 64 for a 16-pixel one, with 16 rows in either case. Load must
 * succeed before Find can return anything. Ink reads one pixel from a glyph returned by Find.
 */
#include "UnifontGlyphs.h"

#include <QFile>

bool UnifontGlyphs::Load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        ++lineNumber;
        // Blank lines are skipped but still counted, so error messages give the line's place in
        // the file.
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        bool ok = false;
        // A missing colon (-1) or a line that starts with one (0) leaves ok false, and the line is
        // rejected.
        const uint code = colon > 0 ? line.left(colon).toUInt(&ok, 16) : 0;
        const QByteArray bits = line.mid(colon + 1);
        if (!ok || (bits.size() != 32 && bits.size() != 64)) {
            *error = QStringLiteral("%1:%2: not a Unifont glyph line").arg(path).arg(lineNumber);
            return false;
        }
        Glyph glyph;
        glyph.width = bits.size() == 32 ? 8 : 16;
        // Each row is width/4 hex digits: 2 digits for an 8-wide glyph and 4 for a 16-wide one,
        // which makes 16 rows of 32 or 64 digits.
        const int digits = glyph.width / 4;
        for (int row = 0; row < 16; ++row)
            glyph.rows.push_back(quint16(bits.mid(row * digits, digits).toUInt(&ok, 16)));
        // A repeated code point replaces the glyph loaded earlier.
        m_glyphs.insert(char32_t(code), glyph);
    }
    // A file with no glyph lines at all counts as a failure, even though every line in it was
    // read.
    if (m_glyphs.isEmpty()) {
        *error = QStringLiteral("%1 holds no glyphs").arg(path);
        return false;
    }
    return true;
}

const UnifontGlyphs::Glyph *UnifontGlyphs::Find(char32_t codePoint) const
{
    const auto it = m_glyphs.constFind(codePoint);
    // The pointer refers into the hash, so it stays valid only until the glyphs are loaded again.
    return it == m_glyphs.constEnd() ? nullptr : &it.value();
}

bool UnifontGlyphs::Ink(const Glyph &glyph, int column, int row)
{
    // The leftmost pixel is the row's highest used bit. For example, with width 8, column 0 tests
    // bit 7 and column 7 tests bit 0. row must be 0 to 15 and column 0 to width - 1.
    return (glyph.rows[size_t(row)] >> (glyph.width - 1 - column)) & 1u;
}
