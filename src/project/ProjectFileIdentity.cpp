/*
 * Builds a fingerprint of an SQLite project file from its bytes and POSIX stat: canonical path,
 * size, both times, device, inode, the header's change counter and an FNV-1a hash of the first
 * page. Read refuses a file with a journal or WAL beside it, a header that is not SQLite's, and a
 * header not marked for a rollback journal. ToLine and FromLine turn an identity into a
 * space-separated line and back. operator== compares every field.
 */
#include "project/ProjectFileIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The SQLite header's size; a file shorter than this gets no identity.
constexpr qsizetype kHeaderSize = 100;
// The largest page SQLite writes; the first page is hashed up to its real size.
constexpr qsizetype kMaxPageSize = 65536;

quint32 BigEndian32(const unsigned char *bytes)
{
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8)
           | quint32(bytes[3]);
}

// FNV-1a, 64 bits: cheap, and a changed first page changes it.
quint64 Fnv1a(const unsigned char *bytes, qsizetype size)
{
    // The 64-bit FNV offset basis; each byte is XORed in, then the hash is multiplied by the
    // 64-bit FNV prime.
    quint64 hash = 14695981039346656037ULL;
    for (qsizetype i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ULL;
    }
    return hash;
}

qint64 Nanoseconds(const timespec &time)
{
    // One count of nanoseconds: 2 s and 5 ns give 2000000005.
    return qint64(time.tv_sec) * 1000000000LL + qint64(time.tv_nsec);
}

bool SideFileExists(const QString &path, const char *suffix)
{
    struct stat side
    {
    };
    // Any successful stat counts, whatever kind of entry the side file is.
    return ::stat(QFile::encodeName(path + QLatin1String(suffix)).constData(), &side) == 0;
}

// Reads up to size bytes at offset 0; false on a read error.
bool ReadStart(int fd, unsigned char *into, qsizetype size, qsizetype &got)
{
    got = 0;
    while (got < size) {
        // pread at offset got keeps the file position unused and continues a short read where it
        // stopped; zero bytes means end of file, so got may end below size.
        const ssize_t r = ::pread(fd, into + got, size_t(size - got), off_t(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += r;
    }
    return true;
}

} // namespace

bool ProjectFileIdentity::Read(const QString &path, ProjectFileIdentity &identity)
{
    // Empty for a path that does not exist, so such a path is refused here.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The remembered list holds one file a line.
    if (canonical.isEmpty() || canonical.contains(QLatin1Char('\n'))
        || canonical.contains(QLatin1Char('\r')))
        return false;
    // A journal left by a write cut short, or a WAL beside the file, holds
    // content the file's own bytes do not show.
    if (SideFileExists(canonical, "-journal") || SideFileExists(canonical, "-wal"))
        return false;
    const int fd = ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    // Large enough for the largest page, so the whole first page fits whatever size the header
    // names.
    std::vector<unsigned char> bytes(static_cast<size_t>(kMaxPageSize));
    unsigned char *buffer = bytes.data();
    qsizetype got = 0;
    // A file shorter than a page passes, with got below the page size.
    const bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                    && ReadStart(fd, buffer, kMaxPageSize, got) && got >= kHeaderSize;
    ::close(fd);
    if (!ok)
        return false;
    static const char magic[] = "SQLite format 3";
    // sizeof(magic) counts the terminating zero, so 16 bytes are compared, the zero included.
    if (std::memcmp(buffer, magic, sizeof(magic)) != 0)
        return false;
    // Bytes 18 and 19: 1 for rollback journal, 2 for WAL.
    if (buffer[18] != 1 || buffer[19] != 1)
        return false;
    // The page size is big-endian at bytes 16 and 17; the value 1 stands for 65536, which two
    // bytes cannot hold.
    qsizetype pageSize = (qsizetype(buffer[16]) << 8) | buffer[17];
    if (pageSize == 1)
        pageSize = 65536;
    ProjectFileIdentity read;
    read.path = canonical;
    read.size = qint64(status.st_size);
    read.modifiedNs = Nanoseconds(status.st_mtim);
    read.changedNs = Nanoseconds(status.st_ctim);
    read.device = quint64(status.st_dev);
    read.inode = quint64(status.st_ino);
    read.changeCounter = BigEndian32(buffer + 24);
    // A 4096-byte page in a 3000-byte file hashes only the 3000 bytes read.
    read.firstPageHash = Fnv1a(buffer, std::min(got, pageSize));
    identity = read;
    return true;
}

QString ProjectFileIdentity::ToLine() const
{
    // The path goes last because it may hold spaces and the seven numbers never do.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(size)
        .arg(modifiedNs)
        .arg(changedNs)
        .arg(device)
        .arg(inode)
        .arg(changeCounter)
        .arg(firstPageHash)
        .arg(path);
}

bool ProjectFileIdentity::FromLine(const QString &line, ProjectFileIdentity &identity)
{
    constexpr int kNumbers = 7;
    const QStringList fields = line.split(QLatin1Char(' '));
    // Seven numbers and at least one field for the path.
    if (fields.size() <= kNumbers)
        return false;
    bool ok[kNumbers] = {};
    ProjectFileIdentity read;
    read.size = fields[0].toLongLong(&ok[0]);
    read.modifiedNs = fields[1].toLongLong(&ok[1]);
    read.changedNs = fields[2].toLongLong(&ok[2]);
    read.device = fields[3].toULongLong(&ok[3]);
    read.inode = fields[4].toULongLong(&ok[4]);
    read.changeCounter = fields[5].toUInt(&ok[5]);
    read.firstPageHash = fields[6].toULongLong(&ok[6]);
    for (const bool each : ok)
        if (!each)
            return false;
    // The path is the rest of the line: it may hold spaces.
    read.path = fields.mid(kNumbers).join(QLatin1Char(' '));
    // A line ending in a space after the seventh number splits into an empty eighth field and is
    // refused here.
    if (read.path.isEmpty())
        return false;
    identity = read;
    return true;
}

bool ProjectFileIdentity::operator==(const ProjectFileIdentity &other) const
{
    // Every field must match, so a changed time alone makes the file count as another one.
    return path == other.path && size == other.size && modifiedNs == other.modifiedNs
           && changedNs == other.changedNs && device == other.device && inode == other.inode
           && changeCounter == other.changeCounter && firstPageHash == other.firstPageHash;
}
