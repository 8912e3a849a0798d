#pragma once

#include <QMap>
#include <QString>

#include <functional>

// Program settings the link needs. The application reads them from section
// "Settings" ("TcpReadTimeout", "TcpConnectTimeout") and section
// "[SerialPorts]" of "Vagora.ini" and hands them over.
struct LinkOptions
{
    int tcpReadTimeoutMs = 200;
    int tcpConnectTimeoutMs = 300;
    // "COM3" -> "/dev/ttyUSB0"; overrides the fixed table of SerialPortMap.
    QMap<QString, QString> serialPorts;
    // Called after every byte of the byte-wise serial reader, so a caller on a
    // window thread can keep its window alive. Empty on worker threads.
    std::function<void()> pumpMessages;
};
