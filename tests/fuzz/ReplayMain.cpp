// Runs a fuzz target over saved inputs without libFuzzer: every file named, and every file in
// every folder named, once, in name order. Used where the tree is not built for fuzzing; an input
// that breaks an expectation aborts the run with that input's name printed first.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

int main (int argc, char** argv)
{
    LLVMFuzzerInitialize (&argc, &argv);

    juce::Array<juce::File> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const juce::File named (juce::File::getCurrentWorkingDirectory().getChildFile (argv[i]));

        if (named.isDirectory())
        {
            auto files = named.findChildFiles (juce::File::findFiles, false);
            files.sort();
            inputs.addArray (files);
        }
        else if (named.existsAsFile())
        {
            inputs.add (named);
        }
        else
        {
            std::fprintf (stderr, "no such input: %s\n", argv[i]);
            return 1;
        }
    }

    for (const auto& input : inputs)
    {
        juce::MemoryBlock bytes;
        if (! input.loadFileAsData (bytes))
        {
            std::fprintf (stderr, "cannot read %s\n", input.getFullPathName().toRawUTF8());
            return 1;
        }

        std::fprintf (stderr, "%s\n", input.getFileName().toRawUTF8());
        LLVMFuzzerTestOneInput (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    }

    std::printf ("%d inputs replayed\n", inputs.size());
    return 0;
}
