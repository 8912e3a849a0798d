#pragma once

#include "scales/NetworkInterfaces.h"

#include <QString>
#include <QStringList>

// The machine's own address as the search judges it: the first IPv4 address
// a lookup of its host name gives, empty when the lookup fails. Linux lists
// the host name under a loopback alias in /etc/hosts whatever the networks,
// so a loopback answer stands for the machine's networks: the first address
// of an interface that is up and not loopback, or "127.0.0.1" when there is
// none (the only case that skips the subnet scan).
QString GetLocalIp();

// The rule above over a lookup's IPv4 answers (lookupOk false when it failed)
// and the interfaces of the machine.
QString ChooseLocalIp(bool lookupOk, const QStringList &lookupIpv4,
                      const QVector<SystemInterface> &interfaces);
