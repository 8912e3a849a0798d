#include "goods/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

ZipArchive::~ZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

ZipArchive::OpenResult ZipArchive::Open(const QString &path, QString *error)
{
    const QFileInfo info(path);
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
    return code == ZIP_ER_OPEN || code == ZIP_ER_READ ? OpenResult::Unreadable : OpenResult::NotZip;
}

long long ZipArchive::Locate(const QString &name) const
{
    const QByteArray encoded = name.toUtf8();
    zip_int64_t index = zip_name_locate(m_zip, encoded.constData(), 0);
    if (index < 0) // writers differ in the case of part names
        index = zip_name_locate(m_zip, encoded.constData(), ZIP_FL_NOCASE);
    return index;
}

bool ZipArchive::Contains(const QString &name) const
{
    return m_zip && Locate(name) >= 0;
}

bool ZipArchive::Read(const QString &name, QByteArray *bytes, QString *error) const
{
    const zip_int64_t index = m_zip ? Locate(name) : -1;
    if (index < 0) {
        *error = QStringLiteral("part %1 is missing").arg(name);
        return false;
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE)) {
        *error = QStringLiteral("part %1 has no size").arg(name);
        return false;
    }
    // A part claiming more than a gigabyte is a damaged or hostile file.
    if (stat.size > (1ull << 30)) {
        *error = QStringLiteral("part %1 is too large").arg(name);
        return false;
    }
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!file) {
        *error = QString::fromUtf8(zip_strerror(m_zip));
        return false;
    }
    bytes->resize(qsizetype(stat.size));
    zip_int64_t done = 0;
    while (done < zip_int64_t(stat.size)) {
        const zip_int64_t got =
            zip_fread(file, bytes->data() + done, stat.size - zip_uint64_t(done));
        if (got <= 0)
            break;
        done += got;
    }
    const bool ok = done == zip_int64_t(stat.size);
    if (!ok)
        *error =
            QStringLiteral("part %1: %2").arg(name, QString::fromUtf8(zip_file_strerror(file)));
    zip_fclose(file);
    return ok;
}
