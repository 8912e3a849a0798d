#pragma once

#include "goods/SheetReadResult.h"

#include <QLocale>
#include <QString>

// Reads the used range of an .xls (BIFF) workbook with FreeXL. FreeXL cannot
// tell which sheet was active when the file was saved, so the first worksheet
// is read and the result says so in its note.
SheetReadResult ReadXlsSheet(const QString &path, const QLocale &locale);
