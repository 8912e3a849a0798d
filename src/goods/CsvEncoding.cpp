/*
 * Converts between encoding names given by the user and the CsvEncoding values, and recognises CSV
 * files by their extension.
 */
#include "goods/CsvEncoding.h"

bool ParseCsvEncoding(const QString &name, CsvEncoding *encoding)
{
    // Names are trimmed and lowercased, so " UTF8 " parses.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("utf-8") || key == QLatin1String("utf8")) {
        *encoding = CsvEncoding::Utf8;
        return true;
    }
    if (key == QLatin1String("windows-1251") || key == QLatin1String("cp1251")) {
        *encoding = CsvEncoding::Windows1251;
        return true;
    }
    // On failure *encoding is left as it was.
    return false;
}

QString CsvEncodingName(CsvEncoding encoding)
{
    // Every value other than Windows1251, Detect included, is named UTF-8.
    return encoding == CsvEncoding::Windows1251 ? QStringLiteral("Windows-1251")
                                                : QStringLiteral("UTF-8");
}

bool IsCsvPath(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}
