/*
 * Runs a scale search: one UDP broadcast per listed network, then a probe on each COM port, all
 * through replaceable seams. The stop object is checked after each step, and status texts are
 * reported as the search goes.
 */
#include "scales/ScaleSearch.h"

#include "app/Log.h"
#include "scales/ScaleTexts.h"
#include "scales/SearchStop.h"
#include "scales/SerialProbe.h"
#include "scales/UdpDiscovery.h"

namespace {

BroadcastOutcome SystemBroadcast(const QString &broadcast, SearchStop &stop)
{
    BroadcastOutcome outcome;
    UdpDiscovery udp;
    // When the discovery port cannot be had, the outcome carries only portError and nothing is
    // sent.
    if (!udp.UdpStart(&outcome.portError))
        return outcome;
    QString error;
    if (!udp.UdpSend(broadcast, &error))
        WriteLog(QStringLiteral("-- UdpSend ") + broadcast + QStringLiteral(": ") + error);
    // A true result from WaitFor returns at once, without the answers heard so far.
    if (stop.WaitFor(kBroadcastListenMs))
        return outcome;
    outcome.answers = udp.Answers();
    udp.UdpStop();
    return outcome;
}

} // namespace

DiscoverySeams DiscoverySeams::System(const QMap<QString, QString> &serialOverrides)
{
    DiscoverySeams seams;
    seams.interfaceList = [] { return GetInterfaceList(); };
    seams.broadcast = SystemBroadcast;
    // The map is captured by value, so the probe can run after the caller's map is gone.
    seams.probeSerial = [serialOverrides](int portNo, FoundScale *found) {
        return ProbeSerialPort(portNo, serialOverrides, found);
    };
    return seams;
}

SearchOutcome RunScaleSearch(const DiscoverySeams &seams, const QString &localIp,
                             const QList<int> &comPorts,
                             const std::function<void(const QString &)> &status, SearchStop &stop)
{
    SearchOutcome outcome;
    const InterfaceList interfaces = seams.interfaceList();
    if (localIp != QLatin1String("127.0.0.1")) {
        for (int i = 0; i < interfaces.addresses.size(); ++i) {
            if (interfaces.masks.value(i) == QLatin1String("255.255.255.255"))
                continue;
            const QString broadcast =
                BroadcastAddress(interfaces.addresses[i], interfaces.masks.value(i));
            // A mask list shorter than the address list gives an empty mask here, and so an empty
            // broadcast, which is skipped.
            if (broadcast.isEmpty())
                continue;
            status(ScaleTexts::ScanningSubnet(broadcast));
            const BroadcastOutcome answers = seams.broadcast(broadcast, stop);
            if (stop.Requested())
                return outcome;
            if (!answers.portError.isEmpty()) {
                // The port stays taken for the other networks too.
                outcome.networkError = ScaleTexts::NetworkSearchImpossible(answers.portError);
                WriteLog(QStringLiteral("-- UdpStart: ") + answers.portError);
                status(outcome.networkError);
                // break leaves only the network loop; the COM probes below still run.
                break;
            }
            outcome.found += answers.answers;
        }
    }
    for (int portNo : comPorts) {
        status(ScaleTexts::ScanningPort(portNo));
        FoundScale found;
        if (seams.probeSerial(portNo, &found))
            outcome.found.append(found);
        if (stop.Requested())
            return outcome;
    }
    return outcome;
}
