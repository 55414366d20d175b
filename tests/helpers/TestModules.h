#pragma once

#include "modules/AudioEffectModule.h"

#include <functional>

namespace testing_helpers
{

/** A module whose per-sample transfer is given as a function; makes a signal path visible. */
class FunctionModule : public crv::AudioEffectModule
{
public:
    explicit FunctionModule (std::function<float (float)> transferFunction, const juce::String& moduleName = "Test")
        : AudioEffectModule (moduleName, 2), transfer (std::move (transferFunction))
    {}

    void prepareToPlay (double rate, int) override { updateSampleRate (rate); }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&, int numSamples) override
    {
        processFrames (*this, buffer, numSamples);
    }
    float processSample (float sample, int) override { return transfer (sample); }

    std::function<void()> onDestroy;
    ~FunctionModule() override
    {
        if (onDestroy)
            onDestroy();
    }

private:
    std::function<float (float)> transfer;
};

inline std::unique_ptr<FunctionModule> scaleModule (float factor)
{
    return std::make_unique<FunctionModule> ([factor] (float x) { return x * factor; });
}

} // namespace testing_helpers
