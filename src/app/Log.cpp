/*
 * Keeps the log's path and on/off switch in file-level state behind one mutex, which every
 * function takes. WriteLog's whole open-append-close runs under that mutex, so lines from
 * different threads never interleave.
 */
#include "app/Log.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTime>

namespace {
QMutex logMutex;
QString logPath;
bool logEnabled = false;
} // namespace

namespace Log {

void Start(const QString &filePath, bool enabled)
{
    QMutexLocker lock(&logMutex);
    logPath = filePath;
    logEnabled = enabled;
    QFile file(logPath);
    // The file is emptied even when logging is off, and a failed open is ignored.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

void SetEnabled(bool enabled)
{
    QMutexLocker lock(&logMutex);
    logEnabled = enabled;
}

bool IsEnabled()
{
    QMutexLocker lock(&logMutex);
    return logEnabled;
}

QString FilePath()
{
    QMutexLocker lock(&logMutex);
    return logPath;
}

} // namespace Log

void WriteLog(const QString &text)
{
    QMutexLocker lock(&logMutex);
    // Nothing is written before Start has set a path.
    if (!logEnabled || logPath.isEmpty())
        return;
    QFile file(logPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QString line =
        QTime::currentTime().toString(QStringLiteral("hh:mm:ss ")) + text + QStringLiteral("\r\n");
    // The log is read by people on the shop's machine; UTF-8 is the Linux system code page.
    file.write(line.toUtf8());
}
