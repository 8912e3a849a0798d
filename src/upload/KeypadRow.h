#pragma once

#include <QtGlobal>

#include <optional>

// One Keypad row; the table order is the key's identity on the scale.
struct KeypadRow
{
    qint64 key = 0;
    std::optional<qint64> goodsId; // NULL when unset
};
