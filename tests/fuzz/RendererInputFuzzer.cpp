// The renderer's input files and settings: the first byte picks what the rest is read as
// (an audio input named .wav, .aiff, .flac, .ogg or .mp3, a MIDI file, a preset file, or
// "ID=value" settings, one a line). An audio input that opens is read through as the render
// reads it, a stretch at a time, into both channels. A bad input fails with a one-line message
// and, for presets and settings, changes no parameter.

#include "FuzzSupport.h"

#include "AudioFileInput.h"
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

    // Audio in 0, 1 and 5 to 7; first bytes 0 to 4 mean what they meant before FLAC, Ogg and MP3 came.
    const int kind = data[0] % 8;
    ++data;
    --size;

    constexpr const char* audioExtensions[] = { "wav", "aiff", nullptr, nullptr, nullptr, "flac", "ogg", "mp3" };

    switch (kind)
    {
        case 0:
        case 1:
        case 5:
        case 6:
        case 7:
        {
            std::unique_ptr<juce::AudioFormatReader> reader;
            const auto result = crv::openAudioInput (fuzzing::writeInput (data, size, audioExtensions[kind]), reader);
            fuzzing::expectOneLineMessage (result);

            if (result.wasOk())
            {
                fuzzing::expect (reader->numChannels == 1 || reader->numChannels == 2,
                                 "audio that opens is mono or stereo");
                fuzzing::expect (reader->lengthInSamples > 0, "audio that opens is not empty");
                fuzzing::expect (reader->sampleRate > 0.0, "audio that opens has a sample rate");

                // The start of it: a damaged header may announce hours.
                constexpr int stretch = 4096, maxStretches = 16;
                juce::AudioBuffer<float> block (2, stretch);
                for (juce::int64 start = 0;
                     start < juce::jmin (reader->lengthInSamples, (juce::int64) stretch * maxStretches);
                     start += stretch)
                    reader->read (&block, 0, (int) juce::jmin ((juce::int64) stretch, reader->lengthInSamples - start),
                                  start, true, true);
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
                    fuzzing::expect (metadata.samplePosition >= 0 && metadata.samplePosition < 44100,
                                     "MIDI lands inside the audio");
            }
            break;
        }

        case 3:
        {
            const auto before = fuzzing::stateOf (*processor);
            const auto result = crv::loadPresetFile (fuzzing::writeInput (data, size, "svp"),
                                                     processor->getParameterState());
            fuzzing::expectOneLineMessage (result);

            if (result.failed())
                fuzzing::expect (fuzzing::stateOf (*processor) == before,
                                 "a preset that fails to load changes nothing");

            fuzzing::processAndCheck (*processor, 1);
            break;
        }

        default:
        {
            // As the renderer takes its command line.
            const auto text = crv::externalText::fromBytes (reinterpret_cast<const char*> (data),
                                                            juce::jmin (size, (std::size_t) 4096));
            const auto result = crv::applyParameterSettings (*processor, juce::StringArray::fromLines (text));
            fuzzing::expectOneLineMessage (result);
            fuzzing::processAndCheck (*processor, 1);
            break;
        }
    }

    return 0;
}
