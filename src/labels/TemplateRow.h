#pragma once

#include <QString>

// The columns of a MainTemplates or TotalTemplates row that make up one
// label format element (NULL numbers are 0, a NULL Value is empty).
struct TemplateRow
{
    qint64 formatNumber = 0;
    qint64 printDirection = 0;
    qint64 valueCode = 0;
    qint64 x = 0;
    qint64 y = 0;
    qint64 height = 0;
    qint64 width = 0;
    qint64 scale = 0;
    qint64 barcodePrefix = 0;
    QString value;
};
