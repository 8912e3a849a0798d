#pragma once

#include "goods/SheetReadResult.h"

#include <QLocale>
#include <QString>

// Reads the used range of a workbook's sheet, .xlsx or .xls, chosen by the
// file's first bytes rather than its name.
SheetReadResult ReadSheet(const QString &path, const QLocale &locale = QLocale());
