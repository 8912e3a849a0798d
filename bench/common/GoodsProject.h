#pragma once

#include <QString>

// A project (the integration edition's empty image) filled with `goods`
// generated goods: Russian names over two lines, prices like "123,00", shelf
// lives, ID = PLU = 1..goods. longIngredients: 6 to 23 ingredient parts each
// (visible form cut to 255 characters); otherwise 0 to 2 parts.
// Returns an empty text on success, else what failed.
QString MakeGoodsProject(const QString &path, int goods, bool longIngredients);
