#pragma once

#include <QString>
#include <QStringList>

// Mount points of every mounted removable medium, one per device, in the
// order of the mount table. A device counts as removable when its disk's
// "removable" attribute in sysfs is 1. Both roots are parameters so tests can
// hand in a fake mount table and a fake sysfs tree.
QStringList FindRemovableMountPoints(const QString &mountInfoPath = QStringLiteral("/proc/self/mountinfo"),
                                     const QString &sysBlockRoot = QStringLiteral("/sys/block"));
