#pragma once

#include <QString>
#include <QtGlobal>

// What tells one content of a project file from another without reading it
// whole: where it is, its size and times, its inode, SQLite's change counter
// and a hash of its first page. A copy can fake the size, the modification
// time (utimensat) and every byte of the header, but not the status change
// time: the kernel sets it to now on every write, rename or utimensat, and
// only a changed system clock sets it back.
struct ProjectFileIdentity
{
    QString path; // canonical
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0; // st_ctim
    quint64 device = 0;
    quint64 inode = 0;
    quint32 changeCounter = 0; // big-endian at header offset 24
    quint64 firstPageHash = 0;

    // False when the file cannot be read or its header is not an SQLite
    // database in rollback-journal mode (a WAL file keeps committed pages
    // beside the file, which the identity does not see), or when a journal
    // or WAL file lies beside it.
    static bool Read(const QString &path, ProjectFileIdentity &identity);

    // One line of text and back, for the remembered list.
    QString ToLine() const;
    static bool FromLine(const QString &line, ProjectFileIdentity &identity);

    bool operator==(const ProjectFileIdentity &other) const;
    bool operator!=(const ProjectFileIdentity &other) const { return !(*this == other); }
};
