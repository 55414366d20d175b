// The host chunk: whatever bytes a host hands to setStateInformation. A chunk that is not in the
// plug-in's envelope or not a whole XML document leaves the state as it was; one that is taken
// leaves a processor whose output stays finite and bounded.

#include "FuzzSupport.h"
#include "persistence/StateChunk.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto processor = fuzzing::makeProcessor();

    if (size > (std::size_t) std::numeric_limits<int>::max())
        return 0;

    const bool readable = crv::StateChunk::readXml (data, (int) size) != nullptr;
    fuzzing::StateFingerprint before;
    if (! readable)
        before = fuzzing::stateOf (*processor);

    processor->setStateInformation (data, (int) size);

    if (! readable)
        fuzzing::expect (fuzzing::stateOf (*processor) == before, "a rejected chunk leaves the state untouched");

    fuzzing::processAndCheck (*processor, 1);
    return 0;
}
