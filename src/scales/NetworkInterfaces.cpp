/*
 * Reads the system's interfaces into plain structs, filters them down to the IPv4 entries of
 * broadcast-capable, non-loopback interfaces, and computes broadcast addresses from dotted address
 * and mask texts. The enumeration is passed in as a function so callers can supply their own list.
 */
#include "scales/NetworkInterfaces.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

// The four octets of a dotted IPv4 text; false for anything else.
bool Octets(const QString &text, int octets[4])
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        octets[i] = parts[i].toInt(&ok);
        if (!ok || octets[i] < 0 || octets[i] > 255)
            return false;
    }
    return true;
}

} // namespace

QVector<SystemInterface> SystemInterfaces()
{
    QVector<SystemInterface> result;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        SystemInterface entry;
        entry.name = interface.name();
        const auto flags = interface.flags();
        entry.canBroadcast = flags.testFlag(QNetworkInterface::CanBroadcast);
        entry.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
        entry.up = flags.testFlag(QNetworkInterface::IsUp);
        for (const QNetworkAddressEntry &address : interface.addressEntries()) {
            if (address.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            entry.ipv4.append({address.ip().toString(), address.netmask().toString()});
        }
        // Interfaces without an IPv4 address are kept too, with an empty ipv4 list.
        result.append(entry);
    }
    return result;
}

InterfaceList GetInterfaceList(const InterfaceEnumeration &enumerate)
{
    InterfaceList list;
    for (const SystemInterface &interface : enumerate()) {
        if (!interface.canBroadcast || interface.loopback)
            continue;
        for (const InterfaceAddress &entry : interface.ipv4) {
            // Addresses and masks are appended together, so index i of one list matches index i of
            // the other.
            list.addresses.append(entry.address);
            list.masks.append(entry.mask);
        }
    }
    return list;
}

QString BroadcastAddress(const QString &address, const QString &mask)
{
    int a[4];
    int m[4];
    if (!Octets(address, a) || !Octets(mask, m))
        return QString();
    // Bit by bit, so a mask that ends inside an octet (/23, /25) gives the
    // network's real broadcast address.
    QStringList octets;
    for (int i = 0; i < 4; ++i)
        octets.append(QString::number(a[i] | (~m[i] & 0xFF)));
    return octets.join(QLatin1Char('.'));
}
