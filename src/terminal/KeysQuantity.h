#pragma once

#include <QSqlDatabase>

// The keyboard size of the project: "KeysQuantity" says which keyboard the
// keys page shows, "Option64GoodsKeys" tells the scale (and is flagged as
// changed on every write so the next upload sends it).

// 64 only when "KeysQuantity" holds exactly "64"; anything else is 8.
int ReadKeysQuantity(const QSqlDatabase &db);

// Stores the choice of keyboard (8 or 64). Missing rows are skipped.
void StoreKeysQuantity(const QSqlDatabase &db, int quantity);
