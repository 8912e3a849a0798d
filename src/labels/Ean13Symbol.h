#pragma once

#include <QImage>
#include <QString>

class FontSheet;
class LabelCanvas;

// The EAN-13 check digit of 12 digits (GS1); -1 unless digits is exactly
// 12 characters 0-9.
int Ean13CheckDigit(const QString &digits);

// The symbol of 12 digits plus their check digit: 204 pixels wide and
// 8 x heightMm high, modules 2 pixels wide, the human-readable digits from
// the 12 x 20 sheet under the data bars. A null picture when the digits are
// not 12 digits 0-9 or the height is not positive.
QImage Ean13Picture(const QString &digits, int heightMm, const FontSheet &digitSheet);

// Draws the symbol with its lower-left corner at the element's lower-left
// corner; direction 1 turns it 90 degrees counter-clockwise first.
void DrawEan13(LabelCanvas &canvas, int x, int y, int heightMm, const QString &digits,
               int direction);
