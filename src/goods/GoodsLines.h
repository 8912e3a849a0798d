#pragma once

#include <QString>
#include <QStringList>

// "|" is the line separator of the catalogue: Name and Ingredients keep the
// lines the user typed, VisibleName and VisibleIngredients are one-line forms.

constexpr int VisibleTextLength = 255;

struct JoinedLines
{
    QString stored;  // lines joined with "|"
    QString visible; // lines joined with one space, cut to 255 characters
};

JoinedLines JoinBoxLines(const QStringList &lines);

// A stored text back into box lines: a piece at every "|" (empty pieces too),
// the last piece only when it is not empty. "a||b|" gives a, "", b.
QStringList SplitStoredLines(const QString &stored);

// Characters as a multi-line box counts them against its limit: a line break
// counts two, a character outside the Basic Multilingual Plane (an emoji) one.
int BoxCharCount(const QString &boxText);

// The limits of the panel's two multi-line boxes.
constexpr int NameBoxLimit = 250;
constexpr int IngredientsBoxLimit = 1500;
