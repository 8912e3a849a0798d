/*
 * Counts and cuts text by characters rather than UTF-16 units. A high surrogate followed by a low
 * one counts as one character, and a lone surrogate counts as one.
 */
#include "goods/TextCut.h"

qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    }
    return count;
}

qsizetype LeftCharacterUnits(QStringView text, qsizetype count)
{
    if (text.size() <= count)
        return text.size();
    qsizetype units = 0;
    // For a surrogate pair followed by "ab" and a count of 2, units becomes 2 and then 3, so the
    // pair is never split.
    for (qsizetype taken = 0; taken < count && units < text.size(); ++taken) {
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size()
                          && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    return units;
}

QString LeftCharacters(const QString &text, qsizetype count)
{
    if (text.size() <= count)
        return text;
    return text.left(LeftCharacterUnits(text, count));
}
