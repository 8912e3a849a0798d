#pragma once

#include <QString>

// The program's file version text ("1.2.0.9" for this release), taken from the
// build; empty when the build did not provide one.
QString GetFileVersionText();
