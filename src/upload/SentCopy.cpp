/*
 * Keeps on disk, per connection, the files and parameter commands last sent to a scale, and reads
 * them back. Keep writes every file into a uniquely named hidden sibling folder, swaps it with the
 * scale's folder and removes what is left, then clears or sets the connection's unreliable mark
 * through SentCopyFolders. Read checks that mark first, then rebuilds the files from their NN.dat
 * names and the commands from the .cmd files WriteAll wrote.
 */
#include "upload/SentCopy.h"

#include "app/Clock.h"
#include "app/FileWriting.h"
#include "app/LeftoverTemporaryFiles.h"
#include "app/SentCopyFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace {

const QString kOperatingMode = QStringLiteral("A8.cmd");
const QString kOptions = QStringLiteral("AD.cmd");
const QString kKeyLocks = QStringLiteral("AC.cmd");
const QString kQuickKeys8 = QStringLiteral("AB.cmd");
const QString kOneKeys = QStringLiteral("B1.cmd");
const int kOneKeyLength = 17; // B1, key number, 15 code bytes

QString FileName(int type)
{
    // Two decimal digits with a leading zero: type 3 gives "03.dat", type 12 gives "12.dat"; Read
    // parses the name back into the type.
    return QStringLiteral("%1.dat").arg(type, 2, 10, QLatin1Char('0'));
}

// Reads errno, so it has to be called right after the failed system call, before anything else can
// change errno.
QString SystemError(const QString &what, const QString &path)
{
    return what + QDir::toNativeSeparators(path) + QStringLiteral(": ")
           + QString::fromLocal8Bit(std::strerror(errno));
}

// Folders of writers that died half-way: ".NAME.new-..." and ".NAME.old-...".
void RemoveLeftovers(const QString &root, const QString &name)
{
    const QDateTime now = Clock::CurrentDateTime();
    const QFileInfoList entries =
        QDir(root).entryInfoList({QLatin1Char('.') + name + QStringLiteral(".*")},
                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    // Both the .new- and .old- folders of earlier writers match the pattern; only those at least
    // LeftoverAgeSecs old are removed, younger ones stay.
    for (const QFileInfo &entry : entries)
        if (entry.lastModified().secsTo(now) >= LeftoverAgeSecs)
            QDir(entry.absoluteFilePath()).removeRecursively();
}

bool WriteAll(const QString &folder, const QMap<int, QByteArray> &files,
              const UploadCommands &commands, QString *error)
{
    // Collected into a map sorted by name and written in that order; the first file that fails to
    // write stops the rest, its text left in *error.
    QMap<QString, QByteArray> contents;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        contents.insert(FileName(it.key()), it.value());
    if (commands.hasOperatingMode)
        contents.insert(kOperatingMode, commands.operatingMode);
    contents.insert(kOptions, commands.options);
    contents.insert(kKeyLocks, commands.keyLocks);
    // Exactly one key file is written, B1.cmd or AB.cmd; ReadCommands tells the mode back from
    // whether B1.cmd exists.
    if (commands.keys64)
        contents.insert(kOneKeys, commands.oneKeys.join());
    else
        contents.insert(kQuickKeys8, commands.quickKeys8);
    for (auto it = contents.cbegin(); it != contents.cend(); ++it)
        if (!WriteFileSynced(folder + QLatin1Char('/') + it.key(), it.value(), error))
            return false;
    return true;
}

// Puts fresh in target's place; the old target ends up at fresh's path.
bool ReplaceFolder(const QString &fresh, const QString &target, const QString &aside,
                   QString *error)
{
    const QByteArray from = QFile::encodeName(fresh);
    const QByteArray to = QFile::encodeName(target);
    // A plain rename succeeds while target does not exist yet or is an empty folder; a full target
    // fails with ENOTEMPTY or EEXIST and goes on to the exchange.
    if (std::rename(from.constData(), to.constData()) == 0)
        return true; // the first copy
    if (errno != ENOTEMPTY && errno != EEXIST) {
        *error = SystemError(QStringLiteral("Невозможно сохранить папку "), target);
        return false;
    }
    // Swaps the two folders in one step, so fresh now holds the old copy, which Keep removes
    // afterwards.
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return true;
    // A file system without the exchange: for a moment there is no copy,
    // which a reader takes for no upload, never for a mixed set.
    const QByteArray old = QFile::encodeName(aside);
    // If the second rename fails, the old copy stays at aside, where RemoveLeftovers clears it on
    // a later Keep once it is old enough.
    if (std::rename(to.constData(), old.constData()) != 0
        || std::rename(from.constData(), to.constData()) != 0) {
        *error = SystemError(QStringLiteral("Невозможно сохранить папку "), target);
        return false;
    }
    QDir(aside).removeRecursively();
    return true;
}

bool ReadCommands(const QString &folder, UploadCommands &commands, QString *error)
{
    const auto read = [&](const QString &name, QByteArray &bytes) {
        return ReadWholeFile(folder + QLatin1Char('/') + name, &bytes, error);
    };
    commands.hasOperatingMode = QFileInfo::exists(folder + QLatin1Char('/') + kOperatingMode);
    if ((commands.hasOperatingMode && !read(kOperatingMode, commands.operatingMode))
        || !read(kOptions, commands.options) || !read(kKeyLocks, commands.keyLocks))
        return false;
    commands.keys64 = QFileInfo::exists(folder + QLatin1Char('/') + kOneKeys);
    if (!commands.keys64)
        return read(kQuickKeys8, commands.quickKeys8);
    QByteArray keys;
    if (!read(kOneKeys, keys))
        return false;
    // Splits B1.cmd into 17-byte records and takes byte 1 of each as the key number; a shorter
    // tail is dropped, e.g. 40 bytes give records at 0 and 17 and lose the last 6.
    for (qsizetype at = 0; at + kOneKeyLength <= keys.size(); at += kOneKeyLength) {
        commands.oneKeys.append(keys.mid(at, kOneKeyLength));
        commands.oneKeyNumbers.append(quint8(keys.at(at + 1)));
    }
    return true;
}

} // namespace

bool SentCopy::Keep(const QString &connection, const QMap<int, QByteArray> &files,
                    const UploadCommands &commands, QString *error)
{
    const QString root = SentCopyFolders::Root();
    if (root.isEmpty())
        return true;
    const QString name = SentCopyFolders::FolderName(connection);
    const QString target = root + name;
    const QString unique = QUuid::createUuid().toString(QUuid::Id128);
    const QString fresh = root + QLatin1Char('.') + name + QStringLiteral(".new-") + unique;
    const QString aside = root + QLatin1Char('.') + name + QStringLiteral(".old-") + unique;
    RemoveLeftovers(root, name);
    bool kept = QDir().mkpath(fresh);
    if (!kept)
        *error = QStringLiteral("Невозможно создать папку ") + QDir::toNativeSeparators(target);
    kept = kept && WriteAll(fresh, files, commands, error)
           && ReplaceFolder(fresh, target, aside, error);
    // After an exchange fresh holds the old copy; after a failure, the part written.
    QDir(fresh).removeRecursively();
    if (kept)
        return SentCopyFolders::ClearUnreliable(connection, error);
    QString notMarked;
    // When the mark cannot be set either, its reason is appended to the first error after "; ".
    if (!SentCopyFolders::MarkUnreliable(connection, &notMarked))
        *error += QStringLiteral("; ") + notMarked;
    return false;
}

SentCopy::ReadResult SentCopy::Read(const QString &connection, SentCopy &copy, QString *error)
{
    // Cleared first, so after a failure the copy holds only what was read before it.
    copy = SentCopy();
    if (SentCopyFolders::IsUnreliable(connection))
        return ReadResult::Unreliable;
    const QString folder = SentCopyFolders::FolderFor(connection);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return ReadResult::None;
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files);
    for (const QString &name : names) {
        bool ok = false;
        // Drops the ".dat" suffix, so "03.dat" gives type 3; a name that is not a number is
        // skipped.
        const int type = name.left(name.size() - 4).toInt(&ok);
        if (!ok)
            continue;
        QByteArray bytes;
        if (!ReadWholeFile(folder + QLatin1Char('/') + name, &bytes, error))
            return ReadResult::Failed;
        copy.files.insert(type, bytes);
    }
    if (!ReadCommands(folder, copy.commands, error))
        return ReadResult::Failed;
    return ReadResult::Read;
}
