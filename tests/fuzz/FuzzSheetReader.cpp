// A spreadsheet as a user or another program left it. A zip (.xlsx) goes
// through the reader as a file. Anything else is taken as what the .xls
// reader process wrote: FreeXL itself is not fuzzed here, because its known
// overruns in freexl_open would end every run within seconds, cannot be
// mended on our side and stay inside that process (the damaged files it
// failed on are replayed by test_xls_reader_process); what the program does
// with the process's output is ours. Either way the result is a fault or a
// consistent used range.
#include "goods/SheetReader.h"
#include "goods/XlsReaderOutput.h"

#include "SheetCellsCheck.h"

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

SheetReadResult ReadAsXlsx(const uint8_t *data, size_t size, const QLocale &locale)
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/lumora-fuzz-sheet-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("Товары.xlsx"));
    {
        QFile file(path);
        Require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    return ReadSheet(path, locale);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QLocale locale(QLocale::Russian, QLocale::Russia);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const SheetReadResult result = bytes.startsWith("PK") ? ReadAsXlsx(data, size, locale)
                                                          : DecodeXlsReaderOutput(bytes, locale);
    if (!result.Ok())
        return 0;
    RequireConsistentSheet(result.sheet);
    return 0;
}
