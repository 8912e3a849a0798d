#pragma once

#include "labels/TemplateRow.h"
#include "upload/GoodsRow.h"
#include "upload/KeypadRow.h"
#include "upload/SettingsRows.h"

#include <QDateTime>
#include <QHash>

#include <vector>

// Everything the scale data images are built from, read from the project
// once (ScaleImageReader) so that the builders never touch the database or
// the window.
struct ScaleImageInputs
{
    // The goods in the order and filter the caller wants on the scales (the
    // goods page passes its current view).
    std::vector<GoodsRow> goods;
    std::vector<TemplateRow> mainTemplates;
    std::vector<TemplateRow> totalTemplates;
    SettingsRows settings;
    std::vector<KeypadRow> keypad;
    // Goods.Code by Goods.ID of the goods on the quick-call keys.
    QHash<qint64, QString> goodsCodes;
    // The trade indication type is selected on the settings page.
    bool tradeIndication = false;
    // The local time written into the catalogue.
    QDateTime buildTime;
};
