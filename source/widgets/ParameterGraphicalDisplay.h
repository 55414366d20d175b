#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A round display that shows one picture per value of a choice-like parameter (LFO wave,
    filter mode), following the parameter from any thread: the audio thread only stores the new
    index, and the display picks it up on the message thread. */
class ParameterGraphicalDisplay : public juce::Component,
                                  public juce::AudioProcessorValueTreeState::Listener,
                                  private juce::Timer
{
public:
    ParameterGraphicalDisplay();
    ~ParameterGraphicalDisplay() override;

    /** Loads the pictures in value order (white recoloured to colour) and shows round(value). */
    virtual void initialise (float value, juce::Colour colour) = 0;

    void paint (juce::Graphics&) override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Takes up the index stored by parameterChanged and repaints if it changed (message thread;
        a timer calls it). */
    void refreshFromParameter();

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumPictures() const noexcept { return (int) pictures.size(); }

    bool highlighted = false;

protected:
    void loadPictures (std::initializer_list<std::pair<const char*, int>> svgResources, float value,
                       juce::Colour colour);

private:
    void timerCallback() override;

    std::vector<std::unique_ptr<juce::Drawable>> pictures;
    int currentIndex = 0;
    std::atomic<int> pendingIndex { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterGraphicalDisplay)
};

} // namespace crv
