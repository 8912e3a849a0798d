#pragma once

#include <QString>

#include <cstdint>

// A scale's connection string: "192.168.1.20:5001" or "COM3".
class ConnectionString
{
public:
    // Left to right; at every ":" the collected text becomes the host and
    // collection restarts; the rest is the port, 0 if it is not a number.
    static void SplitConnection(const QString &text, QString &host, int &port);
    // A first character "C" names a serial port.
    static bool IsSerial(const QString &text);
    // The text after the first three characters ("COM7" -> "7").
    static QString PortText(const QString &text);
    // PortText as a number; 0 when it is not a number or does not fit 16 bits.
    static uint16_t PortNumber(const QString &text);
};
