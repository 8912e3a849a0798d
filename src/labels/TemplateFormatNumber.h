#pragma once

#include "labels/TemplateTable.h"

class QSqlDatabase;

// FormatNumber of the name row (ValueCode 0) of the template of this button
// and label height, the first in table order; -1 when there is none (button 0,
// "-", never has one) or the table cannot be read.
int FindTemplateFormatNumber(const QSqlDatabase &db, TemplateTable table, int button,
                             int labelHeight);
