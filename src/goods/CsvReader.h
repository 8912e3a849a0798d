#pragma once

#include "goods/CsvEncoding.h"
#include "goods/SheetReadResult.h"

#include <QByteArray>
#include <QString>

// Reads a CSV file of goods into the cells a spreadsheet reader gives for a
// sheet, so the import runs the same from the cells on. Each record is one
// row, however many lines its quoted cells span; fields are columns. The
// delimiter (";", "," or tab) is the one found most often outside quotes in
// the first non-empty line. Quoting follows RFC 4180. The encoding is given
// or detected: a UTF-8 byte-order mark or valid UTF-8 is UTF-8, anything else
// Windows-1251.
SheetReadResult ReadCsvSheet(const QString &path, CsvEncoding encoding = CsvEncoding::Detect);
SheetReadResult ReadCsvBytes(const QByteArray &bytes, CsvEncoding encoding = CsvEncoding::Detect);

// Files past this size are refused before they are read.
constexpr qint64 kCsvFileLimit = qint64(256) << 20;
