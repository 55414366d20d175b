#include "ProgramChange.h"

namespace crv::midi
{

int findLastProgramChange (const juce::MidiBuffer& midi)
{
    int program = -1;

    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        if (metadata.numBytes >= 2 && (data[0] & 0xf0) == 0xc0)
            program = data[1] & 0x7f;
    }

    return program;
}

} // namespace crv::midi
