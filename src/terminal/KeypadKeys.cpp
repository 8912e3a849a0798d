/*
 * Numbers the quick-call keys: 1..8 on the small keyboard, 10 × row + column on the 64-key one.
 */
#include "terminal/KeypadKeys.h"

int KeyNumberFromPanels(const QString &rowPanel, const QString &columnPanel)
{
    bool ok = false;
    // Panels "3" and "7" give 37; an empty or non-digit text gives 0.
    const int key = (rowPanel + columnPanel).toInt(&ok, 10);
    return ok ? key : 0;
}

int KeyOfRowColumn(int row, int column)
{
    return 10 * row + column;
}

QVector<int> SmallKeyboardKeys()
{
    QVector<int> keys;
    for (int i = 1; i <= KeypadSmallCount; ++i)
        keys.append(i);
    return keys;
}

QVector<int> LargeKeyboardKeys()
{
    QVector<int> keys;
    // Row 2, column 5 gives 25; the 64 keys run from 11 to 88, none ending in 0 or 9.
    for (int row = 1; row <= KeypadGridSide; ++row)
        for (int column = 1; column <= KeypadGridSide; ++column)
            keys.append(KeyOfRowColumn(row, column));
    return keys;
}
