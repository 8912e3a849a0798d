#pragma once

#include <QString>
#include <QVector>

// Numbering of the scale's quick-call keys as stored in the Keypad table.
// The 8-key keyboard uses keys 1..8; the 64-key one uses 10 x row + column
// with rows and columns 1..8 (11..88).

constexpr int KeypadSmallCount = 8;
constexpr int KeypadGridSide = 8;

// Key number of a key row: its row panel text followed by its column panel
// text, read as one decimal number; 0 when that text is not a number.
int KeyNumberFromPanels(const QString &rowPanel, const QString &columnPanel);

// 10 x row + column on the 64-key keyboard.
int KeyOfRowColumn(int row, int column);

// Keys 1..8 of the small keyboard, in key order.
QVector<int> SmallKeyboardKeys();
// Keys 11..88 of the large keyboard, row by row.
QVector<int> LargeKeyboardKeys();
