/*
 * Reads and stores the keyboard size through the project settings, always as "8" or "64".
 */
#include "terminal/KeysQuantity.h"

#include "project/ProjectSettings.h"

int ReadKeysQuantity(const QSqlDatabase &db)
{
    return ReadSetting(db, QStringLiteral("KeysQuantity"), QStringLiteral("8"))
                   == QLatin1String("64")
               ? 64
               : 8;
}

void StoreKeysQuantity(const QSqlDatabase &db, int quantity)
{
    // Any value other than 64 is stored as 8: 72 gives "8" and Option64GoodsKeys "0".
    const bool large = quantity == 64;
    WriteSetting(db, QStringLiteral("KeysQuantity"),
                 large ? QStringLiteral("64") : QStringLiteral("8"));
    WriteSetting(db, QStringLiteral("Option64GoodsKeys"),
                 large ? QStringLiteral("1") : QStringLiteral("0"), true);
}
