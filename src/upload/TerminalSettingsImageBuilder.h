#pragma once

#include <QHash>
#include <QString>

#include <vector>

class ImageBuffer;
class ScaleCharTable;
class SettingsRows;
struct KeypadRow;

// The keypad holds 72 keys; the key bitmap of image 10 has room for them.
constexpr int kTerminalKeyCount = 72;

// Image 10: one record of the operation, options and key-lock settings found
// in Settings (tradeIndication: whether the trade indication type is chosen,
// which alone carries "OptionFreePrice"), then one 15-byte code per Keypad
// row in table order. A key without a good (GoodsID NULL, -1 or unknown) is
// written as 15 spaces so that every later key keeps its position.
// goodsCodes: Goods.Code by Goods.ID over the whole table.
int BuildTerminalSettingsImage(const SettingsRows &settings, bool tradeIndication,
                               const std::vector<KeypadRow> &keypad,
                               const QHash<qint64, QString> &goodsCodes,
                               const ScaleCharTable &table, ImageBuffer &image);
