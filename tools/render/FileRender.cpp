#include "FileRender.h"

#include "AudioFileInput.h"
#include "DemoSignal.h"
#include "MidiFileInput.h"

#include <limits>

namespace crv
{

juce::Result renderJob (juce::AudioProcessor& processor, const RenderJob& job, AudioFileOutput& output,
                        const std::function<void (double)>& onProgress)
{
    auto status = juce::Result::ok();
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
    double sampleRate = 0.0;
    juce::int64 inputSamples = 0;

    if (job.input == juce::File())
    {
        demo = makeDemoPhrase (job.demoSampleRate);
        sampleRate = job.demoSampleRate;
        inputSamples = demo.getNumSamples();
    }
    else if (status = openAudioInput (job.input, reader); status.wasOk())
    {
        sampleRate = reader->sampleRate;
        inputSamples = reader->lengthInSamples;
    }

    if (status.wasOk())
        status = checkOutputLocation (output.getTarget());

    if (status.wasOk())
        status = output.open (sampleRate, job.format);

    if (status.failed())
        return status;

    juce::int64 position = 0;
    RenderStreams streams;

    streams.readInput = [&] (juce::AudioBuffer<float>& block, int numSamples)
    {
        if (reader == nullptr)
        {
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, demo, ch, (int) position, numSamples);
        }
        else if (! reader->read (&block, 0, numSamples, position, true, true)   // mono fills both channels
                 && ! hasEstimatedLength (*reader))
        {
            return juce::Result::fail ("cannot read the audio data of " + job.input.getFullPathName());
        }

        position += numSamples;
        return juce::Result::ok();
    };

    streams.writeOutput = [&output] (const juce::AudioBuffer<float>& block, int numSamples)
    {
        return output.write (block, numSamples);
    };

    auto settings = job.settings;
    settings.sampleRate = sampleRate;

    const auto midiEnd = (int) juce::jmin (inputSamples, (juce::int64) std::numeric_limits<int>::max());
    const auto midi = job.midi != nullptr ? placeAtSamplePositions (*job.midi, sampleRate, midiEnd)
                                          : juce::MidiBuffer();

    status = renderStream (processor, inputSamples, streams, settings, midi, onProgress);

    // The input is closed before the output may take its place.
    reader.reset();

    if (status.wasOk())
        status = output.commit();

    return status;
}

} // namespace crv
