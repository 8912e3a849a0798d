/*
 * Chooses the reader for a workbook by its first eight bytes. One signature sends the path to the
 * .xlsx reader, and the other sends it to the .xls reader unless an encrypted package is found.
 * Anything else is Damaged, and a file that is missing, not a regular file or cannot be opened is
 * Unreadable.
 */
#include "goods/SheetReader.h"

#include "goods/XlsReader.h"
#include "goods/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray kZipMagic("PK\x03\x04", 4);
const QByteArray kCompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

// A password-protected .xlsx is a compound file holding an "EncryptedPackage"
// stream; its directory entry carries the name in UTF-16.
bool IsEncryptedPackage(QFile &file)
{
    const QByteArray name =
        QByteArray::fromRawData(reinterpret_cast<const char *>(u"EncryptedPackage"), 16 * 2);
    // The head read moved the position, so the search restarts at the beginning and covers only
    // the first 64 MiB.
    file.seek(0);
    const QByteArray content = file.read(64 << 20);
    return content.contains(name);
}

} // namespace

SheetReadResult ReadSheet(const QString &path, const QLocale &locale)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return SheetReadResult::Failure(SheetReadError::Unreadable, file.errorString());
    const QByteArray head = file.read(8);
    if (head.startsWith(kZipMagic))
        return ReadXlsxSheet(path, locale);
    if (head == kCompoundMagic) {
        if (IsEncryptedPackage(file))
            return SheetReadResult::Failure(SheetReadError::Encrypted,
                                            QStringLiteral("encrypted package"));
        return ReadXlsSheet(path, locale);
    }
    return SheetReadResult::Failure(SheetReadError::Damaged, QStringLiteral("not a workbook"));
}
