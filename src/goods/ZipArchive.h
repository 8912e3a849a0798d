#pragma once

#include <QByteArray>
#include <QString>

struct zip;

// A zip file opened for reading its parts by name (libzip).
class ZipArchive
{
public:
    enum class OpenResult { Ok, Unreadable, NotZip };

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    OpenResult Open(const QString &path, QString *error);
    bool Contains(const QString &name) const;
    // The part's bytes; false when it is missing or cannot be inflated.
    bool Read(const QString &name, QByteArray *bytes, QString *error) const;

private:
    long long Locate(const QString &name) const;
    zip *m_zip = nullptr;
};
