/*
 * Copies the two TCP time-outs and the serial port map from the program settings into a fresh
 * LinkOptions, leaving its other fields at their defaults.
 */
#include "scales/ScaleLinkOptions.h"

#include "app/ProgramSettings.h"

LinkOptions LinkOptionsFromSettings(const ProgramSettings &settings)
{
    LinkOptions options;
    options.tcpReadTimeoutMs = settings.TcpReadTimeout();
    options.tcpConnectTimeoutMs = settings.TcpConnectTimeout();
    options.serialPorts = settings.SerialPortOverrides();
    return options;
}
