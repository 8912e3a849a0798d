#pragma once

#include <QString>

class LabelCanvas;

// The bitmap-font text engine. Boxes are in whole mm with the origin at the
// label's lower-left corner; "|" separates lines. Alignment: 0 left/start,
// 1 centre, 2 right/end. Direction: 0 horizontal, 1 turned 90 degrees
// counter-clockwise (reading upward). Placeholders use the sheets' colour copy.
struct TextBox
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct TextStyle
{
    int scale = 1;
    bool wrap = false;
    int alignment = 0;
    int direction = 0;
    bool placeholder = false;
};

void DrawTextBox(LabelCanvas &canvas, const TextBox &box, const QString &text,
                 const TextStyle &style);

// One line: x in mm, its lower edge `bottom` pixels above the canvas bottom,
// the box `boxWidth` mm wide and `boxHeight` pixels high.
void DrawTextLine(LabelCanvas &canvas, int x, int bottom, int boxWidth, int boxHeight,
                  const QString &line, const TextStyle &style);

// Automatic wrap: the text with the characters that become line breaks
// replaced by "|", for a line capacity of `capacity` characters.
QString WrapText(const QString &text, int capacity);

// A line is converted into at most this many glyph codes.
constexpr int kMaxLineGlyphs = 1000;
