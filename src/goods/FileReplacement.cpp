#include "goods/FileReplacement.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

FileReplacement::FileReplacement(const QString &finalPath) : m_final(finalPath) {}

FileReplacement::~FileReplacement()
{
    if (!m_committed && !m_temporary.isEmpty())
        QFile::remove(m_temporary);
}

bool FileReplacement::Prepare(QString *error)
{
    const QFileInfo info(m_final);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                        + QStringLiteral(".XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        *error = file.errorString();
        return false;
    }
    m_temporary = file.fileName();
    return true;
}

bool FileReplacement::Commit(QString *error)
{
    // rename() replaces an existing file in one step, unlike QFile::rename.
    if (std::rename(QFile::encodeName(m_temporary).constData(),
                    QFile::encodeName(m_final).constData())
        != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // A new file gets the user's usual permissions, not the temporary file's 0600.
    QFile::setPermissions(m_final, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                       | QFile::ReadOther);
    m_committed = true;
    return true;
}
