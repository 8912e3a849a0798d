/*
 * Maps a port number to a device path, first through the caller's overrides, then through the
 * fixed table of SerialPortMap.h.
 */
#include "link/SerialPortMap.h"

QString SerialPortMap::DeviceFor(uint16_t portNo, const QMap<QString, QString> &overrides)
{
    if (portNo == 0)
        return QString();
    const QString name = QStringLiteral("COM%1").arg(portNo);
    // Keys are compared case-insensitively, so com3 matches COM3; the first match in key order
    // wins.
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    if (portNo >= 1 && portNo <= 8)
        return QStringLiteral("/dev/ttyS%1").arg(portNo - 1);
    // Example: COM10 gives /dev/ttyUSB1.
    if (portNo >= 9 && portNo <= 24)
        return QStringLiteral("/dev/ttyUSB%1").arg(portNo - 9);
    if (portNo >= 25 && portNo <= 32)
        return QStringLiteral("/dev/ttyACM%1").arg(portNo - 25);
    return QString();
}
