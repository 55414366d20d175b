/*
 * Collects the time per frame of each benchmark run while the console table is printed, then turns
 * the medians into ratios and a real-time factor set beside their goals. ReportRuns files the
 * figures under a benchmark's name and argument in two maps, one for single repetitions and one
 * for medians the library has already worked out. goalLines reads them back through
 * medianTimePerFrame, so it has to come after the runs it sums up, as it does when Finalize calls
 * it.
 */
#include "GoalSummary.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

GoalSummary::GoalSummary (double rate, OutputOptions options) : ConsoleReporter (options), sampleRate (rate) {}

void GoalSummary::ReportRuns (const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns (runs);

    // The repetitions, or only their median where only the aggregates are reported.
    for (const auto& run : runs)
    {
        // Other aggregates, such as the mean or the standard deviation, must stay out: their
        // values would be taken for times.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && ! median))
            continue;
        if (const auto counter = run.counters.find ("time/frame"); counter != run.counters.end())
        {
            const auto& name = run.run_name;
            // Only the function name and arguments form the key, as in "worstCaseProcessor/256",
            // because goalLines looks figures up by exactly that text.
            const auto key = name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
            (median ? reportedMedians : timesPerFrame)[key].push_back (counter->second.value);
        }
    }
}

double GoalSummary::medianTimePerFrame (const std::string& name) const
{
    // An entry exists only once a value has been pushed, so a list found here is never empty.
    // Repetitions win over a reported median when both are present.
    const auto repeated = timesPerFrame.find (name);
    if (repeated == timesPerFrame.end())
    {
        const auto reported = reportedMedians.find (name);
        return reported == reportedMedians.end() || reported->second.empty() ? -1.0 : reported->second.front();
    }

    // A copy, since nth_element reorders its range and the stored times are const here.
    auto times = repeated->second;
    const auto middle = times.begin() + (std::ptrdiff_t) (times.size() / 2);
    std::nth_element (times.begin(), middle, times.end());
    if (times.size() % 2 != 0)
        return *middle;
    // Nothing before middle is larger than it, so the largest there is the other central value: 4,
    // 1, 3, 2 gives 3 and 2, hence 2.5.
    return (*middle + *std::max_element (times.begin(), middle)) / 2.0;
}

std::vector<std::string> GoalSummary::goalLines() const
{
    std::vector<std::string> lines;
    const auto line = [&lines] (const char* format, auto... values) {
        char text[160];
        std::snprintf (text, sizeof text, format, values...);
        lines.emplace_back (text);
    };

    const char* const settings[][2] = { { "defaultProcessor", "default sound" },
                                        { "flushingHostProcessor", "default sound, host flushing denormals" },
                                        { "automatedProcessor", "automated gain, the host's setting included" },
                                        { "oneLfoProcessor", "one LFO on the cutoff" },
                                        { "threeChainProcessor", "three chains" },
                                        { "worstCaseProcessor", "worst case" },
                                        { "lfosApartProcessor", "worst case, LFOs not driving one another" } };
    for (const auto& [function, label] : settings)
    {
        const std::string name = function;
        const double at256 = medianTimePerFrame (name + "/256");
        // Also catches the -1 of a missing figure, which must not become a divisor.
        if (at256 <= 0.0)
            continue;
        if (const double at32 = medianTimePerFrame (name + "/32"); at32 > 0.0)
            line ("  %-44s blocks of 32 / 256: %5.3f (goal: at most 1.10)", label, at32 / at256);
        if (const double at1 = medianTimePerFrame (name + "/1"); at1 > 0.0)
            line ("  %-44s blocks of 1 / 256:  %5.2f (goal: at most 3)", label, at1 / at256);
    }

    const double worst = medianTimePerFrame ("worstCaseProcessor/256");
    const double standard = medianTimePerFrame ("defaultProcessor/256");
    // At 48000 Hz, 50 ns per frame takes 0.0024 s for each second of sound, printed as 417x.
    if (worst > 0.0)
        line ("  %-44s %.1f ns per frame, %.0fx real time (goal: at least 300x)", "worst case, blocks of 256",
              worst * 1.0e9, 1.0 / (worst * sampleRate));
    if (worst > 0.0 && standard > 0.0)
        line ("  %-44s %.2f (goal: at most 4)", "worst case / default sound, 256", worst / standard);
    return lines;
}

void GoalSummary::Finalize()
{
    ConsoleReporter::Finalize();

    const auto lines = goalLines();
    // Each goal needs a figure at 256, so without those runs the heading is dropped too.
    if (lines.empty())
        return;

    auto& out = GetOutputStream();
    out << "\nGoals, from the medians of the times per frame above:\n";
    for (const auto& text : lines)
        out << text << '\n';
}
