#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace crv
{

/** One whole run of sarovin-render: reads the options, loads the preset and the MIDI file if
    given, then streams the input file (or the demo phrase) through a fresh processor into the
    output file. Regular output goes to out: the tail's length, the speed, then the output
    file's absolute path; a failure is one line on err starting with "sarovin-render: ". The progress bar, if
    wanted, is drawn on err. Returns the exit status: 0 on success, 1 when reading, checking or
    writing fails, 2 for bad options. */
int runRenderCommand (const juce::StringArray& arguments, std::ostream& out, std::ostream& err, bool showProgress);

} // namespace crv
