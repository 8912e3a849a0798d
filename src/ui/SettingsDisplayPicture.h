#pragma once

#include <QPixmap>

// Pictures of the two kinds of terminal display shown on the settings page,
// drawn by the program itself.
class SettingsDisplayPicture
{
public:
    // One long window showing the weight only.
    static QPixmap Industrial();
    // Three windows: weight, price per kilogram and cost.
    static QPixmap Trade();

    static constexpr int Width = 300;
    static constexpr int Height = 120;
};
