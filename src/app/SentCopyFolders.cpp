/*
 * Maps each scale connection to a folder under a process-wide root, and keeps an unreliable flag
 * for each folder in two places: a memory set and an empty mark file in a sibling "-unreliable/"
 * folder. Every path helper reads the root through Root() under g_rootMutex, so SetRoot must run
 * before any folder is computed. While the root is empty, every call does nothing and reports
 * success, and IsUnreliable answers false. MarkUnreliable records the flag first and then tries to
 * move the copy away. Remove falls back to MarkUnreliable when the copy stays, and otherwise drops
 * the mark through ClearUnreliable.
 */
#include "app/SentCopyFolders.h"

#include "app/FileWriting.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cstdio>

namespace {

// One mutex guards both g_root and g_unreliable: SetRoot and Root take it for the path, and
// Remember and IsUnreliable take it for the set.
QMutex g_rootMutex;
QString g_root;
// Copies marked unreliable by this process, by folder: what it knows even
// when no mark could be written.
QSet<QString> g_unreliable;

// Only this many characters of the connection go into the readable part, so connections that
// differ only beyond it are told apart by the hash alone.
const int kReadablePartMax = 40;

bool Readable(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
           || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')
           || c == QLatin1Char('-') || c == QLatin1Char('_');
}

QString MarksFolder(const QString &root)
{
    // cleanPath drops the trailing slash, so a root "D/SentToScales/" gives the sibling
    // "D/SentToScales-unreliable/" rather than a folder inside the root.
    return QDir::cleanPath(root) + QStringLiteral("-unreliable/");
}

QString MarkFor(const QString &connection)
{
    const QString root = SentCopyFolders::Root();
    // Empty without a root, like FolderFor; the mark file has the same name as the copy's folder.
    return root.isEmpty() ? QString() : MarksFolder(root) + SentCopyFolders::FolderName(connection);
}

void Remember(const QString &folder, bool unreliable)
{
    // The set is keyed by the full folder path, so after the root changes, entries made under the
    // old root no longer match any FolderFor result.
    const QMutexLocker lock(&g_rootMutex);
    if (unreliable)
        g_unreliable.insert(folder);
    else
        g_unreliable.remove(folder);
}

// Moves the folder aside in one step, then removes it: a reader finds the
// whole copy or none, never a part. True when no copy is left in its place.
bool RemoveFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // The aside name is a hidden entry in the same parent folder, so the rename stays inside one
    // folder; the UUID keeps repeated removals from colliding.
    const QString aside = info.absolutePath() + QStringLiteral("/.") + info.fileName()
                          + QStringLiteral(".old-") + QUuid::createUuid().toString(QUuid::Id128);
    // ENOENT or ENOTDIR mean there was no copy to move, which counts as removed; any other failure
    // leaves the copy in place and returns false.
    if (std::rename(QFile::encodeName(folder).constData(), QFile::encodeName(aside).constData())
        != 0)
        return errno == ENOENT || errno == ENOTDIR;
    // What cannot be removed now goes with the writers' leftovers later.
    QDir(aside).removeRecursively();
    // True even when removeRecursively fails, because the copy no longer has its own name.
    return true;
}

} // namespace

namespace SentCopyFolders {

QString RootIn(const QString &dataFolder)
{
    // No separator is inserted, so dataFolder must already end in one.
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
    // Pairs are replaced left to right without rescanning, so "..." becomes "__." and no ".." can
    // remain.
    readable.replace(QStringLiteral(".."), QStringLiteral("__"));
    // After the replace only a single dot can lead, and it is replaced so the entry is not hidden.
    if (readable.startsWith(QLatin1Char('.')))
        readable[0] = QLatin1Char('_');
    // The hash tells apart connections whose readable parts are the same.
    const QByteArray hash =
        QCryptographicHash::hash(connection.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    // 16 hex digits are the first 8 bytes of the SHA-256, so a name is at most 40 + 1 + 16 = 57
    // characters.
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
    if (folder.isEmpty())
        return true;
    // A copy that cannot be moved aside is marked before the error is reported, so IsUnreliable
    // answers true for it.
    if (!RemoveFolder(folder)) {
        // Left where it was, it must not pass for what the scale holds.
        MarkUnreliable(connection);
        if (error)
            *error = QStringLiteral("Невозможно удалить папку ") + QDir::toNativeSeparators(folder);
        return false;
    }
    // The copy is gone at this point, so failing to drop the mark is the only error left to
    // report.
    return ClearUnreliable(connection, error);
}

bool MarkUnreliable(const QString &connection, QString *error)
{
    const QString folder = FolderFor(connection);
    if (folder.isEmpty())
        return true;
    // Memory comes first, so even when neither the mark nor the removal works, IsUnreliable in
    // this process still answers true.
    Remember(folder, true);
    const QString mark = MarkFor(connection);
    QString markError;
    // An existing mark is reused; otherwise the marks folder is made and an empty file is written
    // with a sync.
    const bool marked =
        QFileInfo::exists(mark)
        || (QDir().mkpath(MarksFolder(Root())) && WriteFileSynced(mark, QByteArray(), &markError));
    // RemoveFolder is the left operand, so it runs whatever marked is; either success is enough,
    // because a removed copy and a written mark each keep the stale copy from passing for current.
    if (RemoveFolder(folder) || marked)
        return true;
    if (error)
        *error = markError.isEmpty() ? QStringLiteral("Невозможно создать папку ")
                                           + QDir::toNativeSeparators(MarksFolder(Root()))
                                     : markError;
    return false;
}

bool IsUnreliable(const QString &connection)
{
    const QString folder = FolderFor(connection);
    if (folder.isEmpty())
        return false;
    {
        const QMutexLocker lock(&g_rootMutex);
        // The memory set answers first; the file check covers marks left by earlier processes.
        if (g_unreliable.contains(folder))
            return true;
    }
    return QFileInfo::exists(MarkFor(connection));
}

bool ClearUnreliable(const QString &connection, QString *error)
{
    const QString folder = FolderFor(connection);
    if (folder.isEmpty())
        return true;
    const QString mark = MarkFor(connection);
    // A missing mark is not an error; the memory entry is dropped only after the file is gone, so
    // a failed removal leaves both the file and the entry in place.
    if (QFileInfo::exists(mark) && !QFile::remove(mark)) {
        if (error)
            *error = QStringLiteral("Невозможно удалить файл ") + QDir::toNativeSeparators(mark);
        return false;
    }
    Remember(folder, false);
    return true;
}

} // namespace SentCopyFolders
