#pragma once

#include "goods/SheetReadResult.h"

#include <QLocale>
#include <QString>

// Reads the used range of the active worksheet of an .xlsx workbook straight
// from its zip parts; cell texts follow CellText.h under the given locale.
SheetReadResult ReadXlsxSheet(const QString &path, const QLocale &locale);
