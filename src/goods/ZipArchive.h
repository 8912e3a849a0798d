#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct zip;

// A zip file opened for reading its parts by name (libzip). Every part is
// inflated in pieces under the same limits: no more than its archive
// records, no more than a gigabyte, and no more than a thousand times its
// compressed size (deflate reaches about 1,030 only on runs built for it).
class ZipArchive
{
public:
    enum class OpenResult { Ok, Unreadable, NotZip };
    // Takes the next inflated piece; false stops the inflating there.
    using Sink = std::function<bool(const char *data, qsizetype size)>;

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    OpenResult Open(const QString &path, QString *error);
    bool Contains(const QString &name) const;
    // Hands the part's bytes to `sink` piece by piece; false when it is
    // missing, breaks a limit, cannot be inflated or the sink stopped (the
    // sink then says why in `error` itself).
    bool Stream(const QString &name, const Sink &sink, QString *error) const;
    // The part's bytes whole, for the small parts of a workbook; false past
    // `largest` bytes as for any other fault.
    bool Read(const QString &name, QByteArray *bytes, QString *error,
              qint64 largest = 64ll << 20) const;

private:
    long long Locate(const QString &name) const;
    zip *m_zip = nullptr;
};
