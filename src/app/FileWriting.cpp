/*
 * Each helper returns false at its first failing step and, through Fail, puts that step's error
 * text into error when one is given. The copy functions read the whole source into memory first,
 * then hand it to the atomic or the synced writer.
 */
#include "app/FileWriting.h"

#include "app/FileAccess.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

bool Fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool ReadWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, file.errorString());
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, file.errorString());
    return true;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    // The replacement is a new file: it takes over the access of the one it replaces.
    const FileAccess access = FileAccess::Of(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return Fail(error, file.errorString());
    // Applied to the temporary file before commit, so the rename brings in a file that already has
    // the old mode and owner; if fchmod fails, commit is never reached and the target stays as it
    // was.
    if (!access.ApplyTo(file.handle()))
        return Fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return Fail(error, file.errorString());
    return true;
}

bool WriteFileSynced(const QString &path, const QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(error, file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        return Fail(error, file.errorString());
    // fsync runs on the still-open handle after flush; close follows, so its own error is checked
    // too.
    const bool synced = ::fsync(file.handle()) == 0;
    file.close();
    if (!synced || file.error() != QFileDevice::NoError)
        return Fail(error, file.errorString());
    return true;
}

bool CopyFileReplacing(const QString &source, const QString &target)
{
    QByteArray bytes;
    return ReadWholeFile(source, &bytes) && WriteFileAtomically(target, bytes);
}

bool CopyFileSynced(const QString &source, const QString &target)
{
    QByteArray bytes;
    return ReadWholeFile(source, &bytes) && WriteFileSynced(target, bytes);
}
