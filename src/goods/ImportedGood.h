#pragma once

#include <QString>

// One good of an imported sheet, ready for the Goods table.
struct ImportedGood
{
    int plu = 0;
    QString name;
    QString visibleName;
    QString ingredients;
    QString visibleIngredients;
    QString price;
    QString shelfLife;
    int mainLabelFormatNumber = -1;
    int totalLabelFormatNumber = -1;
};
