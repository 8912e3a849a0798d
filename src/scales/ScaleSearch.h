#pragma once

#include "scales/NetworkInterfaces.h"
#include "scales/ScaleRow.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

#include <functional>

class SearchStop;

// How long a broadcast listens for answers; a later answer is missed.
constexpr int kBroadcastListenMs = 2000;

// What one broadcast brought: the accepted answers in arrival order, or the
// reason the discovery port could not be had.
struct BroadcastOutcome
{
    QVector<FoundScale> answers;
    QString portError;
};

// The parts of a search that touch the system, so tests can replace them.
struct DiscoverySeams
{
    std::function<InterfaceList()> interfaceList;
    // Probes one broadcast address and listens; returns early on the end.
    std::function<BroadcastOutcome(const QString &broadcast, SearchStop &stop)> broadcast;
    std::function<bool(int portNo, FoundScale *found)> probeSerial;

    // This machine's interfaces, UDP on the discovery port, serial ports
    // through the [SerialPorts] map.
    static DiscoverySeams System(const QMap<QString, QString> &serialOverrides);
};

struct SearchOutcome
{
    // Every scale found, in finding order; the same scale seen on two
    // networks is there twice.
    QVector<FoundScale> found;
    // Set when the networks could not be searched (the serial scan still ran).
    QString networkError;
};

// One search: a broadcast on every listed network (none when localIp is
// "127.0.0.1", none for a 255.255.255.255 mask), then a probe on every COM
// port handed over. status receives the status line texts as they change.
SearchOutcome RunScaleSearch(const DiscoverySeams &seams, const QString &localIp,
                             const QList<int> &comPorts,
                             const std::function<void(const QString &)> &status, SearchStop &stop);
