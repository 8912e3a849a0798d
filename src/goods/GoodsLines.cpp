/*
 * Converts between a box's lines and the catalogue's '|'-joined text, and counts box characters
 * against the box limits.
 */
#include "goods/GoodsLines.h"

#include "goods/TextCut.h"

JoinedLines JoinBoxLines(const QStringList &lines)
{
    return {lines.join(QLatin1Char('|')),
            LeftCharacters(lines.join(QLatin1Char(' ')), VisibleTextLength)};
}

QStringList SplitStoredLines(const QString &stored)
{
    QStringList lines;
    QString piece;
    for (QChar c : stored) {
        if (c == QLatin1Char('|')) {
            lines.append(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // A trailing empty piece is dropped, so stored text ending in '|' gains no empty last line.
    if (!piece.isEmpty())
        lines.append(piece);
    return lines;
}

int BoxCharCount(const QString &boxText)
{
    return int(CharacterCount(boxText) + boxText.count(QLatin1Char('\n')));
}
