// Preset files (.svp) loaded into the plug-in, as from the preset browser or a program change.
// A file that fails to load leaves the state as it was; a loaded one leaves a processor whose
// output stays finite and bounded.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto processor = fuzzing::makeProcessor();

    const auto file = fuzzing::writeInput (data, size, "svp");
    const auto before = fuzzing::stateOf (*processor);
    const auto result = processor->getPresets().loadFile (file, size % 2 == 0);

    if (result.failed())
        fuzzing::expect (fuzzing::stateOf (*processor) == before,
                         "a preset that fails to load leaves the state untouched");

    fuzzing::processAndCheck (*processor, 1);
    return 0;
}
