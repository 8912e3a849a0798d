#include "upload/RemovableMedia.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QTextStream>

namespace {

QString ReadFirstLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine()).trimmed();
}

// "major:minor" of every disk and partition -> whether its disk is removable.
QHash<QString, bool> ReadBlockDevices(const QString &sysBlockRoot)
{
    QHash<QString, bool> devices;
    const QDir root(sysBlockRoot);
    const QStringList disks = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &disk : disks) {
        const QString diskPath = root.filePath(disk);
        const bool removable = ReadFirstLine(diskPath + QStringLiteral("/removable")) == QLatin1String("1");
        const QString diskDev = ReadFirstLine(diskPath + QStringLiteral("/dev"));
        if (!diskDev.isEmpty())
            devices.insert(diskDev, removable);
        const QStringList parts = QDir(diskPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &part : parts) {
            const QString partDev = ReadFirstLine(diskPath + QLatin1Char('/') + part + QStringLiteral("/dev"));
            if (!partDev.isEmpty() && part.startsWith(disk))
                devices.insert(partDev, removable);
        }
    }
    return devices;
}

// Mount table fields escape space, tab, newline and backslash as \ooo.
QString UnescapeMountField(const QString &field)
{
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        if (field.at(i) == QLatin1Char('\\') && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(QChar(code));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return out;
}

} // namespace

QStringList FindRemovableMountPoints(const QString &mountInfoPath, const QString &sysBlockRoot)
{
    const QHash<QString, bool> devices = ReadBlockDevices(sysBlockRoot);
    QStringList mountPoints;
    QSet<QString> seenDevices;
    QFile file(mountInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return mountPoints;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // id parent major:minor root mountpoint options ... - fstype source super
        const QStringList fields = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() < 5)
            continue;
        const QString device = fields.at(2);
        if (!devices.value(device, false) || seenDevices.contains(device))
            continue;
        if (fields.at(3) != QLatin1String("/"))
            continue; // a bind mount of a folder inside the medium, not its root
        seenDevices.insert(device);
        mountPoints.append(UnescapeMountField(fields.at(4)));
    }
    return mountPoints;
}
