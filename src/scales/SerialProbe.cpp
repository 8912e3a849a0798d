/*
 * Probes one COM port: opens it at the link's serial baud, writes the discovery frame, reads up to
 * the answer length and closes the port. Only an answer that ParseProbeAnswer accepts fills
 * *found, with the port name and the number in decimal.
 */
#include "scales/SerialProbe.h"

#include "link/ScaleCodes.h"
#include "link/ScaleLink.h"
#include "link/SerialTransport.h"
#include "scales/DiscoveryProbe.h"
#include "scales/ScaleConnection.h"

bool ProbeSerialPort(int portNo, const QMap<QString, QString> &portOverrides, FoundScale *found)
{
    SerialTransport port(portOverrides);
    port.PortNo = uint16_t(portNo);
    if (!port.OpenComm(ScaleLink::ProbeQueueSize, ScaleLink::ProbeQueueSize, ScaleLink::SerialBaud))
        return false;
    const QByteArray probe = ProbeFrame();
    port.WriteComm(probe.constData(), int(probe.size()));
    QByteArray answer(ScaleCodes::ProbeAnswerLength, '\0');
    // The buffer shrinks to the count read, so a short or timed-out read is parsed at its true
    // length.
    answer.resize(port.ReadComm(answer.data(), ScaleCodes::ProbeAnswerLength));
    port.CloseComm();
    uint32_t number = 0;
    if (!ParseProbeAnswer(answer, &number))
        return false;
    *found = {ComPortName(portNo), QString::number(number)};
    return true;
}
