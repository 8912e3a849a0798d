#pragma once

#include <QMap>
#include <QString>

#include <cstdint>

// Which device a "COMn" name opens. Fixed table:
//   COM1..COM8   -> /dev/ttyS0..7     (built-in ports)
//   COM9..COM24  -> /dev/ttyUSB0..15  (USB serial adapters)
//   COM25..COM32 -> /dev/ttyACM0..7   (USB modem-class devices)
// Any "COMn" may be overridden in "Vagora.ini", section [SerialPorts], for
// example COM3=/dev/ttyUSB0. COM0 and numbers outside the table open nothing.
class SerialPortMap
{
public:
    static QString DeviceFor(uint16_t portNo, const QMap<QString, QString> &overrides);
};
