#pragma once

#include <string>

// What the .xls reader may still do once confined: read FILE and the
// character-conversion modules, write to the pipes it was started with,
// allocate up to a fixed amount of memory and compute for a bounded time.
// Everything else a damaged file could make the parser attempt is refused
// (other files, writing any file) or ends the process (sockets, new
// processes, running programs, tracing).
namespace ReaderConfinement {

constexpr unsigned long long kAddressSpaceBytes = 1ULL << 30;
constexpr unsigned long kCpuSeconds = 120;
constexpr unsigned long kOpenFiles = 16;

struct Outcome
{
    bool ok = false;
    int landlockAbi = 0; // 0: the kernel offers no Landlock; the rest still applies
    std::string error;   // why confinement failed (ok false)
};

// Confines the calling, single-threaded process for reading file. The
// folder of the conversion modules comes from the build (gconvDir); an
// empty or missing folder is left out of the rules.
Outcome Confine(const char *file, const char *gconvDir);

} // namespace ReaderConfinement
