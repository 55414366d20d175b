// The renderer's input files and settings: the first byte picks what the rest is read as
// (a WAV or AIFF input, a MIDI file, a preset file, or "ID=value" settings, one a line). A bad
// input fails with a one-line message and, for presets and settings, changes no parameter.

#include "FuzzSupport.h"

#include "AudioFileIO.h"
#include "MidiFileInput.h"
#include "ParameterSettings.h"
#include "PresetFile.h"
#include "persistence/ExternalText.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto processor = fuzzing::makeProcessor();

    if (size == 0)
        return 0;

    const int kind = data[0] % 5;
    ++data;
    --size;

    switch (kind)
    {
        case 0:
        case 1:
        {
            crv::StereoAudio audio;
            const auto result = crv::readStereoAudioFile (fuzzing::writeInput (data, size, kind == 0 ? "wav" : "aiff"), audio);
            fuzzing::expectOneLineMessage (result);

            if (result.wasOk())
            {
                fuzzing::expect (audio.samples.getNumChannels() == 2 && audio.samples.getNumSamples() > 0, "audio that reads is stereo and not empty");
                fuzzing::expect (audio.sampleRate > 0.0, "audio that reads has a sample rate");
            }
            break;
        }

        case 2:
        {
            juce::MidiMessageSequence sequence;
            const auto result = crv::readMidiFile (fuzzing::writeInput (data, size, "mid"), sequence);
            fuzzing::expectOneLineMessage (result);

            if (result.wasOk())
            {
                const auto placed = crv::placeAtSamplePositions (sequence, 44100.0, 44100);
                for (const auto metadata : placed)
                    fuzzing::expect (metadata.samplePosition >= 0 && metadata.samplePosition < 44100, "MIDI lands inside the audio");
            }
            break;
        }

        case 3:
        {
            const auto before = fuzzing::stateOf (*processor);
            const auto result = crv::loadPresetFile (fuzzing::writeInput (data, size, "svp"), processor->getParameterState());
            fuzzing::expectOneLineMessage (result);

            if (result.failed())
                fuzzing::expect (fuzzing::stateOf (*processor) == before, "a preset that fails to load changes nothing");

            fuzzing::processAndCheck (*processor, 1);
            break;
        }

        default:
        {
            // As the renderer takes its command line.
            const auto text = crv::externalText::fromBytes (reinterpret_cast<const char*> (data), juce::jmin (size, (std::size_t) 4096));
            const auto result = crv::applyParameterSettings (*processor, juce::StringArray::fromLines (text));
            fuzzing::expectOneLineMessage (result);
            fuzzing::processAndCheck (*processor, 1);
            break;
        }
    }

    return 0;
}
