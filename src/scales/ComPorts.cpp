/*
 * Probes COM1 to COM32 in turn with one transport and keeps the numbers that open.
 */
#include "scales/ComPorts.h"

#include "link/ScaleLink.h"
#include "link/SerialTransport.h"

QList<int> ListComPorts(const QMap<QString, QString> &portOverrides)
{
    QList<int> ports;
    SerialTransport port(portOverrides);
    for (int n = 1; n <= 32; ++n) {
        port.PortNo = uint16_t(n);
        if (port.OpenComm(ScaleLink::ProbeQueueSize, ScaleLink::ProbeQueueSize,
                          ScaleLink::SerialBaud))
            ports.append(n);
        // The port is closed after every attempt, opened or not, so each port number is tried on a
        // closed transport.
        port.CloseComm();
    }
    return ports;
}
