#pragma once

#include "labels/TemplateRow.h"
#include "labels/TemplateTable.h"

#include <vector>

class QSqlDatabase;

// The rows of the template of this button and label height, in table order.
// False with the database's error text when the table cannot be read.
bool ReadTemplateElements(const QSqlDatabase &db, TemplateTable table, int button, int labelHeight,
                          std::vector<TemplateRow> &rows, QString *error);

// The table, button and label height of the template whose rows carry
// FormatNumber formatNumber (the main table first); false when none does.
bool FindTemplateOfFormat(const QSqlDatabase &db, qint64 formatNumber, TemplateTable &table,
                          int &button, int &labelHeight);
