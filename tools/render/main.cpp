// sarovin-render: runs the Sarovin effect offline over audio files, or over a built-in demo
// phrase, and writes the results as WAV or FLAC files. See --help.

#include "RenderCommand.h"
#include "persistence/ExternalText.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <unistd.h>

int main (int argc, char* argv[])
{
    // The processor relies on message-thread services (timers, async updates) as inside a host.
    const juce::ScopedJuceInitialiser_GUI juceRuntime;

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (crv::externalText::fromArgument (argv[i]));

    return crv::runRenderCommand (arguments, std::cout, std::cerr, isatty (STDERR_FILENO) != 0);
}
