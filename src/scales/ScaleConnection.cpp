/*
 * Checks and builds the parts of a scale's connection string: the IP address, the port field and
 * the serial port name.
 */
#include "scales/ScaleConnection.h"

#include <QStringList>

#include <algorithm>

bool IsValidIp(const QString &text)
{
    // isDigit also accepts digits of other scripts; the comparison with '9' leaves only ASCII
    // ones.
    if (text.isEmpty() || !text.at(0).isDigit() || text.at(0).unicode() > '9')
        return false;
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        // Digits only: toInt() alone lets blanks and signs through, and an
        // address stored with a blank never connects.
        if (part.isEmpty() || !std::all_of(part.cbegin(), part.cend(), [](QChar c) {
                return c.unicode() >= '0' && c.unicode() <= '9';
            }))
            return false;
        bool ok = false;
        // Leading zeros convert as decimal, so "010" reads as 10.
        const int value = part.toInt(&ok);
        if (!ok || value > 255)
            return false;
    }
    return true;
}

bool ParsePortText(const QString &text, int *port)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        return false;
    *port = value;
    return true;
}

bool IsSerialConnection(const QString &connection)
{
    return connection.startsWith(QLatin1Char('C'));
}

QString EthernetConnection(const QString &ip, const QString &port)
{
    return ip + QLatin1Char(':') + port;
}

QString ComPortName(int number)
{
    // ComPortName(3) gives "COM3", which IsSerialConnection recognises as serial.
    return QStringLiteral("COM") + QString::number(number);
}
