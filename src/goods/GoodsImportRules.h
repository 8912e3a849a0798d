#pragma once

#include "goods/ImportedGood.h"
#include "goods/SheetCells.h"

#include <QChar>
#include <QSqlDatabase>
#include <QString>

#include <array>
#include <vector>

// The FormatNumber of each template button 1 to 5 at one label height.
struct TemplateChoices
{
    std::array<int, 6> main{{-1, -1, -1, -1, -1, -1}};
    std::array<int, 6> total{{-1, -1, -1, -1, -1, -1}};

    static TemplateChoices Load(const QSqlDatabase &db, int labelHeight);
};

// Turns the rows of a sheet (the first is the title row) into goods, with
// PLUs allocated as if the rows were written one by one into an empty
// catalogue. Checks everything: false with the message for the first fault
// and, when given, its cell as the spreadsheet shows it (1-based row, column).
struct ImportFaultCell
{
    int row = 0;
    int column = 0;
};
bool ConvertSheetToGoods(const SheetCells &sheet, const TemplateChoices &templates,
                         QChar decimalSeparator, std::vector<ImportedGood> *goods, QString *message,
                         ImportFaultCell *faultCell = nullptr);
