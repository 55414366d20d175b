#include "FileRender.h"

#include "AudioFileInput.h"
#include "DemoSignal.h"
#include "MidiFileInput.h"

#include <limits>

namespace crv
{

double RenderOutcome::getAudioSeconds() const
{
    return sampleRate > 0.0 ? (double) (length.inputSamples + length.tailSamples) / sampleRate : 0.0;
}

double RenderOutcome::getTailSeconds() const
{
    return sampleRate > 0.0 ? (double) length.tailSamples / sampleRate : 0.0;
}

RenderOutcome renderJob (juce::AudioProcessor& processor, const RenderJob& job, AudioFileOutput& output,
                         const std::function<void (double)>& onProgress)
{
    RenderOutcome outcome;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demo;
    juce::int64 inputSamples = 0;

    if (job.input == juce::File())
    {
        demo = makeDemoPhrase (job.demoSampleRate);
        outcome.sampleRate = job.demoSampleRate;
        inputSamples = demo.getNumSamples();
    }
    else if (outcome.status = openAudioInput (job.input, reader); outcome.status.wasOk())
    {
        outcome.sampleRate = reader->sampleRate;
        inputSamples = reader->lengthInSamples;
    }

    if (outcome.status.wasOk())
        outcome.status = checkOutputLocation (output.getTarget());

    if (outcome.status.wasOk())
        outcome.status = output.open (outcome.sampleRate, job.format);

    if (outcome.status.failed())
        return outcome;

    juce::int64 position = 0;
    RenderStreams streams;

    streams.readInput = [&] (juce::AudioBuffer<float>& block, int numSamples) {
        if (reader == nullptr)
        {
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, demo, ch, (int) position, numSamples);
        }
        else if (! reader->read (&block, 0, numSamples, position, true, true) // mono fills both channels
                 && ! hasEstimatedLength (*reader))
        {
            return juce::Result::fail ("cannot read the audio data of " + job.input.getFullPathName());
        }

        position += numSamples;
        return juce::Result::ok();
    };

    streams.writeOutput = [&output] (const juce::AudioBuffer<float>& block, int numSamples) {
        return output.write (block, numSamples);
    };

    auto settings = job.settings;
    settings.sampleRate = outcome.sampleRate;

    const auto midiEnd = (int) juce::jmin (inputSamples, (juce::int64) std::numeric_limits<int>::max());
    const auto midi = job.midi != nullptr ? placeAtSamplePositions (*job.midi, outcome.sampleRate, midiEnd)
                                          : juce::MidiBuffer();

    outcome.status = renderStream (processor, inputSamples, streams, settings, job.tail, midi, onProgress,
                                   outcome.length);

    // The input is closed before the output may take its place.
    reader.reset();

    if (outcome.status.wasOk())
        outcome.status = output.commit();

    return outcome;
}

} // namespace crv
