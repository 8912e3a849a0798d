#pragma once

#include "scales/ScaleRow.h"

#include <QMap>
#include <QString>

// The serial half of the search for one port: open "COM" + portNo at 57600,
// write the probe, one read of 34 bytes (at most about 500 ms), close. True
// with ("COMn", number) when a well-formed answer came; a port that does not
// open costs only the failed open.
bool ProbeSerialPort(int portNo, const QMap<QString, QString> &portOverrides, FoundScale *found);
