#include "app/SentCopyFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_rootMutex;
QString g_root;

const int kReadablePartMax = 40;

bool Readable(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
           || c == QLatin1Char('-') || c == QLatin1Char('_');
}

} // namespace

namespace SentCopyFolders {

QString RootIn(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("SentToScales/");
}

void SetRoot(const QString &root)
{
    const QMutexLocker lock(&g_rootMutex);
    g_root = root;
}

QString Root()
{
    const QMutexLocker lock(&g_rootMutex);
    return g_root;
}

QString FolderName(const QString &connection)
{
    QString readable;
    for (const QChar c : connection.left(kReadablePartMax))
        readable.append(Readable(c) ? c : QLatin1Char('_'));
    readable.replace(QStringLiteral(".."), QStringLiteral("__"));
    if (readable.startsWith(QLatin1Char('.')))
        readable[0] = QLatin1Char('_');
    // The hash tells apart connections whose readable parts are the same.
    const QByteArray hash =
        QCryptographicHash::hash(connection.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return readable + QLatin1Char('-') + QString::fromLatin1(hash);
}

QString FolderFor(const QString &connection)
{
    const QString root = Root();
    return root.isEmpty() ? QString() : root + FolderName(connection);
}

bool Remove(const QString &connection, QString *error)
{
    const QString folder = FolderFor(connection);
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return true;
    if (QDir(folder).removeRecursively())
        return true;
    if (error)
        *error = QStringLiteral("Невозможно удалить папку ") + QDir::toNativeSeparators(folder);
    return false;
}

} // namespace SentCopyFolders
