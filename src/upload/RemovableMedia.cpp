/*
 * Finds the mount points of removable media by joining the kernel's mount table with the removable
 * flags of block devices under sysfs. ReadBlockDevices maps each disk and its partitions to the
 * disk's flag, by device number and by kernel name, and ReadMountTable parses mountinfo lines.
 * FindRemovableMountPoints keeps root mounts of removable devices, one mount point per device.
 * Both paths are parameters, so the lookup can run over any directory tree laid out the same way.
 */
#include "upload/RemovableMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace {

QString ReadFirstLine(const QString &path)
{
    QFile file(path);
    // An unreadable file reads as empty, which counts as not removable and as no device number.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readLine()).trimmed();
}

// Disks that may be removable in sysfs but are never a stick.
bool IsOpticalOrFloppy(const QString &disk)
{
    return disk.startsWith(QLatin1String("sr")) || disk.startsWith(QLatin1String("fd"));
}

// Whether each disk and partition is removable, by "major:minor" and by
// kernel name ("sdb1").
struct BlockDevices
{
    QHash<QString, bool> byNumber;
    QHash<QString, bool> byName;
};

BlockDevices ReadBlockDevices(const QString &sysBlockRoot)
{
    BlockDevices devices;
    const QDir root(sysBlockRoot);
    const QStringList disks = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &disk : disks) {
        if (IsOpticalOrFloppy(disk))
            continue;
        const QString diskPath = root.filePath(disk);
        const bool removable =
            ReadFirstLine(diskPath + QStringLiteral("/removable")) == QLatin1String("1");
        devices.byName.insert(disk, removable);
        const QString diskDev = ReadFirstLine(diskPath + QStringLiteral("/dev"));
        if (!diskDev.isEmpty())
            devices.byNumber.insert(diskDev, removable);
        const QStringList parts = QDir(diskPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &part : parts) {
            // Only subdirectories named after the disk, such as "sdb1" under "sdb", are
            // partitions, and they inherit the disk's removable flag.
            if (!part.startsWith(disk))
                continue;
            const QString partDev =
                ReadFirstLine(diskPath + QLatin1Char('/') + part + QStringLiteral("/dev"));
            if (partDev.isEmpty())
                continue;
            devices.byNumber.insert(partDev, removable);
            devices.byName.insert(part, removable);
        }
    }
    return devices;
}

// Mount table fields escape space, tab, newline and backslash as \ooo.
QString UnescapeMountField(const QString &field)
{
    QString out;
    for (int i = 0; i < field.size(); ++i) {
        // Needs three characters after the backslash, so "a\040b" becomes "a b"; a backslash not
        // followed by three octal digits is copied as is.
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

// The kernel name of a source such as "/dev/sdb1" or a /dev/disk/by-* link
// to it; empty when the source is no device ("tmpfs", "overlay").
QString SourceDeviceName(const QString &source)
{
    if (!source.startsWith(QLatin1String("/dev/")))
        return QString();
    const QFileInfo info(source);
    // A link is resolved to its target; a broken link resolves to an empty path and so gives an
    // empty name.
    const QString target = info.isSymLink() ? info.canonicalFilePath() : source;
    return QFileInfo(target).fileName();
}

} // namespace

QList<MountEntry> ReadMountTable(const QString &mountInfoPath)
{
    QList<MountEntry> entries;
    QFile file(mountInfoPath);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (;;) {
        const QByteArray line = file.readLine();
        if (line.isEmpty())
            break;
        // id parent major:minor root mountpoint options [optional...] - fstype source super
        const QStringList fields =
            QString::fromUtf8(line).trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Lines too short to hold a mount point are skipped.
        if (fields.size() < 5)
            continue;
        MountEntry entry;
        entry.device = fields.at(2);
        entry.root = UnescapeMountField(fields.at(3));
        entry.mountPoint = UnescapeMountField(fields.at(4));
        // The "-" separator follows a variable number of optional fields starting at field 6;
        // without it fsType and source stay empty.
        const qsizetype separator = fields.indexOf(QStringLiteral("-"), 6);
        if (separator >= 0 && separator + 2 < fields.size()) {
            entry.fsType = fields.at(separator + 1);
            entry.source = UnescapeMountField(fields.at(separator + 2));
        }
        entries.append(entry);
    }
    return entries;
}

QStringList FindRemovableMountPoints(const QString &mountInfoPath, const QString &sysBlockRoot)
{
    const BlockDevices devices = ReadBlockDevices(sysBlockRoot);
    QStringList mountPoints;
    QSet<QString> seenDevices;
    for (const MountEntry &entry : ReadMountTable(mountInfoPath)) {
        if (entry.root != QLatin1String("/"))
            continue; // a bind mount of a folder inside the medium, not its root
        QString key = entry.device;
        bool removable = devices.byNumber.value(entry.device, false);
        // A device number with major 0 names no disk in sysfs, so the source's kernel name is used
        // both for the removable lookup and as the duplicate key.
        if (entry.device.startsWith(QLatin1String("0:"))) {
            const QString name = SourceDeviceName(entry.source);
            key = name;
            removable = !name.isEmpty() && devices.byName.value(name, false);
        }
        // A medium mounted twice keeps only its first mount point in table order.
        if (!removable || seenDevices.contains(key))
            continue;
        seenDevices.insert(key);
        mountPoints.append(entry.mountPoint);
    }
    return mountPoints;
}
