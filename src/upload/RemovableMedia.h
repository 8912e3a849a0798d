#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One line of a mount table ("/proc/self/mountinfo" layout).
struct MountEntry
{
    QString device;     // "major:minor" as the kernel reports it
    QString root;       // the folder of the file system mounted here ("/" for its root)
    QString mountPoint; // unescaped
    QString fsType;
    QString source; // unescaped, for example "/dev/sdb1"
};

// Every entry of the mount table at path, in its order. Reads line by line
// until a read returns nothing: a /proc file reports size 0, so its end
// cannot be told in advance.
QList<MountEntry> ReadMountTable(const QString &mountInfoPath);

// Mount points of every mounted removable medium, one per device, in the
// order of the mount table. A device counts as removable when its disk's
// "removable" attribute in sysfs is 1; optical drives (sr*) and floppies
// (fd*) never count. A file system with no block device of its own (major 0,
// as FUSE mounts of exFAT or NTFS sticks show) is matched by its source device
// ("/dev/sdb1") instead. Both roots are parameters so tests can hand in a fake
// mount table and a fake sysfs tree.
QStringList
FindRemovableMountPoints(const QString &mountInfoPath = QStringLiteral("/proc/self/mountinfo"),
                         const QString &sysBlockRoot = QStringLiteral("/sys/block"));
