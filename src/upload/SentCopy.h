#pragma once

#include "upload/UploadCommands.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// What a scale last received from an upload: the files by transfer type and
// the parameter commands. Kept in the scale's folder of SentCopyFolders after
// the scale accepted everything, so a later run can tell what would change.
class SentCopy
{
public:
    QMap<int, QByteArray> files;
    UploadCommands commands;

    // Unreliable: a later upload could not be kept, so no copy tells what
    // the scale holds until the next one is.
    enum class ReadResult { Read, None, Failed, Unreliable };

    // Writes the copy into a folder of its own and puts it in place of the
    // scale's old one in one step: a reader finds the old set or the new one,
    // never a mix. False with *error when it could not; the old copy is then
    // marked unreliable and removed, since it no longer tells what the scale
    // holds. Does nothing while SentCopyFolders has no root.
    static bool Keep(const QString &connection, const QMap<int, QByteArray> &files,
                     const UploadCommands &commands, QString *error);

    // The scale's copy; None when the scale never received one here.
    static ReadResult Read(const QString &connection, SentCopy &copy, QString *error);
};
