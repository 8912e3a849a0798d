#pragma once

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

// CPU time of the whole process and wall time of one step.
struct Sample
{
    double cpu = 0;
    double wall = 0;
};

double ProcessCpuSeconds();

template <typename Step> Sample Measure(Step step)
{
    const double cpu = ProcessCpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    step();
    return {ProcessCpuSeconds() - cpu,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
}

double Median(std::vector<double> values);

// Per-iteration samples of a step and of its baseline; reported as medians
// (cpu_ms, wall_ms, sqlite_cpu_ms, sqlite_wall_ms) and the ratio of the CPU
// medians, or of the wall medians when byWall.
struct Figures
{
    std::vector<double> cpu, wall, baselineCpu, baselineWall;
    bool byWall = false;

    void Add(benchmark::State &state, const Sample &step, const Sample &baseline);
    void Report(benchmark::State &state) const;
};
