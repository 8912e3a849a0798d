#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// One IPv4 address of an interface with its mask, both dotted.
struct InterfaceAddress
{
    QString address;
    QString mask;
};

// What the system says of one network interface.
struct SystemInterface
{
    QString name;
    bool canBroadcast = false;
    bool loopback = false;
    bool up = false;
    QVector<InterfaceAddress> ipv4;
};

// Two parallel lists: interface addresses and their masks.
struct InterfaceList
{
    QStringList addresses;
    QStringList masks;
};

using InterfaceEnumeration = std::function<QVector<SystemInterface>()>;

// Every interface of this machine with its IPv4 addresses; empty when the
// system cannot be asked.
QVector<SystemInterface> SystemInterfaces();

// The IPv4 entries of the interfaces that can broadcast and are not loopback,
// whether up or not, in the system's order. No limit on their number.
InterfaceList GetInterfaceList(const InterfaceEnumeration &enumerate = SystemInterfaces);

// The network's broadcast address: address OR NOT mask.
// Empty when either text is not a dotted IPv4 address.
QString BroadcastAddress(const QString &address, const QString &mask);
