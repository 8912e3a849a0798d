/*
 * Finds the machine's address by looking up its own host name, keeps only the IPv4 answers, and
 * hands them with the interface list to ChooseLocalIp.
 */
#include "scales/LocalIp.h"

#include <QHostAddress>
#include <QHostInfo>

QString GetLocalIp()
{
    const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
    QStringList ipv4;
    for (const QHostAddress &address : info.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            ipv4.append(address.toString());
    return ChooseLocalIp(info.error() == QHostInfo::NoError, ipv4, SystemInterfaces());
}

QString ChooseLocalIp(bool lookupOk, const QStringList &lookupIpv4,
                      const QVector<SystemInterface> &interfaces)
{
    if (!lookupOk || lookupIpv4.isEmpty())
        return QString();
    const QString first = lookupIpv4.first();
    // Only the first answer counts: a loopback first answer is replaced even when later answers
    // are not loopback.
    if (!QHostAddress(first).isLoopback())
        return first;
    for (const SystemInterface &interface : interfaces)
        if (interface.up && !interface.loopback && !interface.ipv4.isEmpty())
            return interface.ipv4.first().address;
    return QStringLiteral("127.0.0.1");
}
