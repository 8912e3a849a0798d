#pragma once

#include <QtGlobal>

// Writes every byte to a socket or terminal; false when the peer is gone.
// SIGPIPE is ignored by the simulator, so a closed socket gives an error here.
bool WriteAll(int fd, const char *data, qsizetype length);
