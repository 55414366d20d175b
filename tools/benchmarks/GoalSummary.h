#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

/** The console's report of the processor benchmarks, ended by the performance goals that their
    figures show: each setting's cost per frame in blocks of 32 and of 1 against blocks of 256,
    the worst case's real-time factor and its cost against the default sound's. Each figure is the
    median of the repetitions' times per frame (the benchmark's "time/frame" counter), or the
    reported median where only the aggregates are reported; a goal whose runs were filtered out
    is left out. */
class GoalSummary : public benchmark::ConsoleReporter
{
public:
    explicit GoalSummary (double sampleRate, OutputOptions options);

    void ReportRuns (const std::vector<Run>& runs) override;
    void Finalize() override;

    /** The median time per frame, in seconds, of a benchmark's runs by name ("worstCaseProcessor"
        and its argument, say "worstCaseProcessor/256"), or a negative value without any. */
    double medianTimePerFrame (const std::string& name) const;

    /** The goals' lines, as Finalize prints them. */
    std::vector<std::string> goalLines() const;

private:
    double sampleRate;
    std::map<std::string, std::vector<double>> timesPerFrame, reportedMedians;
};
