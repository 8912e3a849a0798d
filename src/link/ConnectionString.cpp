/*
 * Stateless helpers that take apart a scale's connection text, either host:port or a serial port
 * name.
 */
#include "link/ConnectionString.h"

void ConnectionString::SplitConnection(const QString &text, QString &host, int &port)
{
    host.clear();
    QString collected;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(':')) {
            // With several colons the host is the text between the last two, so "a:b:80" gives
            // host "b" and port 80. With no colon the host stays empty and the whole text is
            // parsed as the port.
            host = collected;
            collected.clear();
        } else {
            collected += ch;
        }
    }
    bool ok = false;
    port = collected.toInt(&ok);
    if (!ok)
        port = 0;
}

bool ConnectionString::IsSerial(const QString &text)
{
    return text.startsWith(QLatin1Char('C'));
}

QString ConnectionString::PortText(const QString &text)
{
    // Drops exactly three characters whatever they are, so "COM12" gives "12".
    return text.mid(3);
}

uint16_t ConnectionString::PortNumber(const QString &text)
{
    bool ok = false;
    const int value = PortText(text).toInt(&ok);
    if (!ok || value < 0 || value > 0xFFFF)
        return 0;
    return static_cast<uint16_t>(value);
}
