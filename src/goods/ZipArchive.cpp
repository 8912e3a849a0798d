/*
 * Wraps a read-only libzip handle. Open sorts failures into unreadable files and files that are
 * not zips. Locate finds a part by its exact name first and then ignoring case. Stream checks a
 * part's recorded sizes against the size and ratio limits, then inflates it in 64 KiB pieces into
 * a caller's sink and refuses it if the bytes run past or short of the recorded size. Read builds
 * on Stream to collect a whole part under a byte cap.
 */
#include "goods/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace {

// A part claiming more than a gigabyte is a damaged or hostile file.
constexpr zip_uint64_t kLargestPart = 1ull << 30;
// A part over kRatioFloor that is more than a thousand times its compressed size is refused:
// 10,000,000 bytes from 5,000 gives 10,000 > 5,000.
constexpr zip_uint64_t kLargestRatio = 1000;
// Small parts are never counted as bombs, whatever their ratio.
constexpr zip_uint64_t kRatioFloor = 1ull << 20;
// Bytes asked of each zip_fread; the buffer sits on Stream's stack.
constexpr qsizetype kPiece = 64 * 1024;

} // namespace

ZipArchive::~ZipArchive()
{
    // zip_discard closes the archive without writing anything back, which suits the read-only
    // open.
    if (m_zip)
        zip_discard(m_zip);
}

ZipArchive::OpenResult ZipArchive::Open(const QString &path, QString *error)
{
    const QFileInfo info(path);
    // Tested first, so a missing or unreadable path is reported as Unreadable rather than through
    // libzip's error.
    if (!info.isFile() || !info.isReadable()) {
        *error = QStringLiteral("cannot read the file");
        return OpenResult::Unreadable;
    }
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (m_zip)
        return OpenResult::Ok;
    zip_error_t zipError;
    zip_error_init_with_code(&zipError, code);
    *error = QString::fromUtf8(zip_error_strerror(&zipError));
    zip_error_fini(&zipError);
    // Only open and read errors mean the file could not be read; every other libzip code is
    // reported as NotZip.
    return code == ZIP_ER_OPEN || code == ZIP_ER_READ ? OpenResult::Unreadable : OpenResult::NotZip;
}

long long ZipArchive::Locate(const QString &name) const
{
    const QByteArray encoded = name.toUtf8();
    // Gives libzip's index, or a negative value when neither the exact nor the case-blind lookup
    // finds the name.
    zip_int64_t index = zip_name_locate(m_zip, encoded.constData(), 0);
    if (index < 0) // writers differ in the case of part names
        index = zip_name_locate(m_zip, encoded.constData(), ZIP_FL_NOCASE);
    return index;
}

bool ZipArchive::Contains(const QString &name) const
{
    // False without calling libzip when Open has not succeeded.
    return m_zip && Locate(name) >= 0;
}

bool ZipArchive::Stream(const QString &name, const Sink &sink, QString *error) const
{
    const zip_int64_t index = m_zip ? Locate(name) : -1;
    if (index < 0) {
        *error = QStringLiteral("part %1 is missing").arg(name);
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Both sizes must be recorded: the ratio test needs the compressed size, and the length tests
    // need the inflated one.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
        *error = QStringLiteral("part %1 has no size").arg(name);
        return false;
    }
    if (stat.size > kLargestPart) {
        *error = QStringLiteral("part %1 is too large").arg(name);
        return false;
    }
    // Dividing instead of multiplying cannot overflow. With size 2,000,000 and comp_size 1,500,
    // 2,000 > 1,500 refuses the part.
    if (stat.size > kRatioFloor && stat.size / kLargestRatio > stat.comp_size) {
        *error = QStringLiteral("part %1 inflates %2 bytes to %3")
                     .arg(name)
                     .arg(stat.comp_size)
                     .arg(stat.size);
        return false;
    }
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        *error = QString::fromUtf8(zip_strerror(m_zip));
        return false;
    }
    char piece[kPiece];
    zip_uint64_t done = 0;
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, piece, sizeof piece);
        if (got < 0) {
            *error =
                QStringLiteral("part %1: %2").arg(name, QString::fromUtf8(zip_file_strerror(file)));
            ok = false;
            break;
        }
        // Zero bytes means the data ended; an early end is caught after the loop.
        if (got == 0)
            break;
        done += zip_uint64_t(got);
        // libzip goes on inflating past the recorded size until the data
        // ends: a part that lies about its size stops at the first piece.
        if (done > stat.size) {
            *error = QStringLiteral("part %1 inflates past its recorded %2 bytes")
                         .arg(name)
                         .arg(stat.size);
            ok = false;
            break;
        }
        // A sink that returns false stops the loop with ok false and leaves error for the sink to
        // set.
        if (!sink(piece, qsizetype(got))) {
            ok = false;
            break;
        }
    }
    // Tested only after a clean end, so an earlier error is kept; a part that stops short of its
    // recorded size is refused.
    if (ok && done != stat.size) {
        *error =
            QStringLiteral("part %1 ends after %2 of %3 bytes").arg(name).arg(done).arg(stat.size);
        ok = false;
    }
    // Closed whether the read succeeded or not.
    zip_fclose(file);
    return ok;
}

bool ZipArchive::Read(const QString &name, QByteArray *bytes, QString *error, qint64 largest) const
{
    // Starts empty. After a failure, bytes may still hold the pieces appended before the fault.
    bytes->clear();
    return Stream(
        name,
        [&](const char *data, qsizetype size) {
            // The test comes before the append, so bytes never grows past largest; under the
            // default 64 MiB, the piece that would cross the cap fails.
            if (bytes->size() + size > largest) {
                *error = QStringLiteral("part %1 is too large").arg(name);
                return false;
            }
            bytes->append(data, size);
            return true;
        },
        error);
}
