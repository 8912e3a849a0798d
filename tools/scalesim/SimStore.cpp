/*
 * Keeps what the simulator received in the store folder: whole files replaced through QSaveFile,
 * and lines of hex appended to the two logs. An empty folder turns every method into a no-op, and
 * failures to open or write are not reported.
 */
#include "SimStore.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

bool SimStore::Prepare(QString &error)
{
    if (m_folder.isEmpty())
        return true;
    if (!QDir().mkpath(m_folder)) {
        error = QStringLiteral("cannot create ") + m_folder;
        return false;
    }
    return true;
}

void SimStore::SaveFile(int type, const QByteArray &bytes)
{
    if (m_folder.isEmpty())
        return;
    // QSaveFile writes to a temporary file and renames it on commit, so DIR/<type>.bin is never
    // seen half-written.
    QSaveFile file(QDir(m_folder).filePath(QStringLiteral("%1.bin").arg(type)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

void SimStore::AppendCommand(const QByteArray &body)
{
    AppendLine(QStringLiteral("commands.log"), body);
}

void SimStore::AppendFrame(const QByteArray &frame)
{
    AppendLine(QStringLiteral("frames.log"), frame);
}

void SimStore::AppendLine(const QString &name, const QByteArray &bytes)
{
    if (m_folder.isEmpty())
        return;
    QFile file(QDir(m_folder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes.toHex() + '\n');
}
