// A spreadsheet as a user or another program left it, .xlsx (a zip of XML
// parts) or .xls (a compound file): the reader picks the format from the first
// bytes. It reports a fault or gives a consistent used range.
#include "goods/SheetReader.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
    if (!condition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumora-fuzz-sheet-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Товары.xlsx"));
    {
        QFile file(path);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const SheetReadResult result = ReadSheet(path, QLocale(QLocale::Russian, QLocale::Russia));
    if (!result.Ok())
        return 0;
    const SheetCells &sheet = result.sheet;
    Require(sheet.rowCount >= 0 && sheet.columnCount >= 0);
    Require(sheet.rows.size() == sheet.rowCount);
    Require(sheet.rowCount == 0 || (sheet.firstRow >= 1 && sheet.firstColumn >= 1));
    for (const QVector<QString> &row : sheet.rows)
        Require(row.size() <= sheet.columnCount);
    return 0;
}
