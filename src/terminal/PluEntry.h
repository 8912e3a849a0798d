#pragma once

#include <QChar>
#include <QString>

// Rules of the PLU box of a key row.

constexpr int PluBoxMaxLength = 6;

// The PLU typed in the box: -1 for an empty or non-numeric text.
int PluFromText(const QString &text);

// A character typed into the box passes only when it is a digit or Backspace.
bool IsPluCharAccepted(QChar typed);
