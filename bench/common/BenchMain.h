#pragma once

// Google Benchmark's run over the command line (an unknown option is refused);
// the process's exit code. Every benchmark's main() ends with it.
int RunBenchmarks(int argc, char **argv);
