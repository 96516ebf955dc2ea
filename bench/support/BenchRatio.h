#pragma once
// What every benchmark shares: the times of its runs kept for the ratios it prints after them,
// and the one line per ratio that scripts/bench gathers into its table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace bench {

// Google Benchmark's console table, plus each run's real time per iteration by name, in the
// run's own unit times `scale` (1e6 turns milliseconds into nanoseconds).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    explicit RecordingReporter(double scale = 1) : m_scale(scale) {}

    // The time per iteration of a run, or 0 when it did not run or failed.
    double time(const std::string& name) const
    {
        const auto it = m_perIteration.find(name);
        return it == m_perIteration.end() ? 0 : it->second;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            if (r.iterations > 0 && r.run_type == Run::RT_Iteration && !r.error_occurred)
                m_perIteration[r.benchmark_name()] = r.GetAdjustedRealTime() * m_scale;
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    double m_scale;
    std::map<std::string, double> m_perIteration;
};

// "BENCH-RATIO name ratio bar ours baseline unit", the bar "-" when it has none (bar <= 0: for
// information). Nothing when either time is missing, so a failed run shows as no ratio at all.
inline void printRatio(const char* name, double ours, double baseline, double bar, const char* unit)
{
    if (ours <= 0 || baseline <= 0)
        return;
    char barText[16] = "-";
    if (bar > 0)
        std::snprintf(barText, sizeof barText, "%.2f", bar);
    // The second run of a store benchmark, on the build's disk (BenchSqlite.h).
    const char* where = std::getenv("PLENX_BENCH_ON_DISK") && *std::getenv("PLENX_BENCH_ON_DISK") ? "OnDisk" : "";
    std::printf("BENCH-RATIO %s%s %.3f %s %.3f %.3f %s\n", name, where, ours / baseline, barText, ours, baseline, unit);
}

} // namespace bench
