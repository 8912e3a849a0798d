#pragma once

#include <QString>

// Cell geometry of the font chosen by a template's Scale. Scale 0, above 10
// or negative lays text out in 8 x 16 cells but has no sheet and draws nothing.
struct FontMetrics
{
    int cellWidth = 8;
    int cellHeight = 16;
    int lineHeight = 16;
    int pitch = 16;   // line height, plus one when it is not a multiple of 8
    QString fileName; // empty: nothing is drawn
};

FontMetrics FontMetricsForScale(int scale);

// Cells of the font that fill the label's 54 mm; 54 for a Scale outside 0..10.
int CharsPer54mm(int scale);

// The ten sheet file names, Scale 1 to 10 in order.
QStringList FontSheetFileNames();
