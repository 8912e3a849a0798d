#pragma once

#include <QString>

// The connection string of a scale: "COM" + number for a serial port,
// otherwise an IP address, ":" and a port, both as the user typed them.

// Valid when not empty, starting with a digit, made of exactly four
// dot-separated parts each converting to 0..255 (leading zeros accepted).
bool IsValidIp(const QString &text);

// The port field as a number 0..65535; false when it is not one.
bool ParsePortText(const QString &text, int *port);

// A connection whose first character is "C" names a serial port.
bool IsSerialConnection(const QString &connection);

QString EthernetConnection(const QString &ip, const QString &port);
QString ComPortName(int number);
