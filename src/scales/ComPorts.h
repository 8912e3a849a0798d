#pragma once

#include <QList>
#include <QMap>
#include <QString>

// The serial ports that can be opened now, as COM numbers 1 to 32: each is
// opened with the probe line settings and closed again at once.
// portOverrides: the [SerialPorts] map ("COM3" -> device).
QList<int> ListComPorts(const QMap<QString, QString> &portOverrides);
