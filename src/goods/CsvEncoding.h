#pragma once

#include <QString>

// The text encodings goods CSV files come in from tills and accounting systems.
enum class CsvEncoding {
    Detect, // reading only: a BOM or valid UTF-8 is UTF-8, anything else Windows-1251
    Utf8,
    Windows1251,
};

// "utf-8" or "windows-1251" (also "utf8", "cp1251", any case); false otherwise.
bool ParseCsvEncoding(const QString &name, CsvEncoding *encoding);
QString CsvEncodingName(CsvEncoding encoding);

// A ".csv" file by its name, in any case: goods files are told apart by extension.
bool IsCsvPath(const QString &path);
