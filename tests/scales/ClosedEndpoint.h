#pragma once

#include <QHostAddress>
#include <QString>
#include <QTcpServer>

// "127.0.0.1:PORT" of a local port on which nothing listens (taken free,
// then released), for scales that do not answer.
inline QString ClosedEndpoint()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("127.0.0.1:%1").arg(port);
}

inline QString ClosedPort()
{
    return ClosedEndpoint().section(QLatin1Char(':'), 1);
}
