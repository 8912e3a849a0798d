/*
 * Turns per-iteration timings into Google Benchmark figures. ProcessCpuSeconds reads the process
 * CPU clock, and Median sorts its own copy of the values. Figures collects each step and baseline
 * sample through Add inside the loop, and Report publishes their medians once after it.
 */
#include "BenchTiming.h"

#include <algorithm>
#include <ctime>

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    // An odd count takes the middle value, and an even count averages the two middle ones:
    // {4,1,3,2} sorts to {1,2,3,4} and gives (2+3)/2 = 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Figures::Add(benchmark::State &state, const Sample &step, const Sample &baseline)
{
    state.SetIterationTime(byWall ? step.wall : step.cpu);
    cpu.push_back(step.cpu);
    wall.push_back(step.wall);
    baselineCpu.push_back(baseline.cpu);
    baselineWall.push_back(baseline.wall);
}

void Figures::Report(benchmark::State &state) const
{
    const double step = byWall ? Median(wall) : Median(cpu);
    const double baseline = byWall ? Median(baselineWall) : Median(baselineCpu);
    state.counters["cpu_ms"] = 1000 * Median(cpu);
    state.counters["wall_ms"] = 1000 * Median(wall);
    state.counters["sqlite_cpu_ms"] = 1000 * Median(baselineCpu);
    state.counters["sqlite_wall_ms"] = 1000 * Median(baselineWall);
    // A zero baseline median reports a ratio of 0 instead of dividing by zero.
    state.counters["ratio"] = baseline > 0 ? step / baseline : 0;
}
