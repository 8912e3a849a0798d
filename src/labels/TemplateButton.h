#pragma once

#include "labels/TemplateTable.h"

class QSqlDatabase;

// Where a template's FormatNumber sits in the label choice: its button (1 to
// 5; 0 when no row has that number or its Button is empty) and its label
// height (30 when no row has that number).
struct TemplateButton
{
    int button = 0;
    int labelHeight = 30;
};

// The first row of the table with that FormatNumber, in table order.
TemplateButton FindTemplateButton(const QSqlDatabase &db, TemplateTable table, int formatNumber);
