#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace crv
{

/** One whole run of sarovin-render: reads the options, loads the preset and the MIDI file if
    given, then streams the input file (or the demo phrase) through a fresh processor into the
    output file. Several inputs render in parallel, each through a processor of its own, made
    and destroyed on the calling thread. Regular output goes to out: for one input the tail's
    length, the speed and, last, the output file's absolute path; for several a line per file
    and a summary. A failure is one line on err starting with "sarovin-render: ", one per failed
    input. The progress bar of a single input, if wanted, is drawn on err. Returns the exit
    status: 0 on success, 1 when reading, checking or writing fails (for any of several inputs),
    2 for bad options. */
int runRenderCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool showProgress);

} // namespace crv
