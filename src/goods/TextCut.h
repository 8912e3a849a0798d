#pragma once

#include <QString>
#include <QStringView>

// The catalogue's length limits count characters (Unicode code points), not
// UTF-16 units: a cut never leaves half of a surrogate pair, which would be
// stored as invalid UTF-8 and shown as a replacement mark.

qsizetype CharacterCount(QStringView text);

// How many UTF-16 units hold the first `count` characters of `text`.
qsizetype LeftCharacterUnits(QStringView text, qsizetype count);

// The first `count` characters of `text`.
QString LeftCharacters(const QString &text, qsizetype count);
