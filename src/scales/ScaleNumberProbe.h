#pragma once

#include <QString>

class ScaleLink;

// Time limits of the number query when a scale is saved in the list.
constexpr int kSaveNumberLimitTcpMs = 2000;
constexpr int kSaveNumberLimitComMs = 4000;

// The number of the scale behind a connection as the add/edit panel reads it:
// connect (with the exchange-mode handshake), ask for the number, disconnect.
// 0 when the scale did not answer.
qint64 ReadNumberForSaving(ScaleLink &link, const QString &connection);

// A presence check: 0 with the number, or a negative result. A transport
// failure raised inside the link counts as no answer.
int CheckScaleOnline(ScaleLink &link, const QString &connection, qint64 &number);
