#pragma once

#include "link/LinkOptions.h"

class ProgramSettings;

// The link settings of "Vagora.ini": the TCP time-outs of the presence check
// and the [SerialPorts] map.
LinkOptions LinkOptionsFromSettings(const ProgramSettings &settings);
