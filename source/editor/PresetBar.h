#pragma once

#include "widgets/CrvPanel.h"

namespace crv
{

/** The strip above the oscilloscope: the current preset's name, which opens the preset browser
    when clicked, and the previous, next and save buttons. What the buttons do is the editor's:
    it sets the callbacks. The editor's timer calls refresh with the preset's name. */
class PresetBar : public juce::Component
{
public:
    PresetBar();

    void resized() override;

    /** Shows the name upper-case (repaints only on a change). */
    void refresh (const juce::String& presetName);

    std::function<void()> onBrowse, onSave;
    std::function<void (bool forward)> onStep;

    CrvPanel panel { false };
    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<juce::TextButton> browseButton; // transparent, over the name
    std::unique_ptr<juce::TextButton> saveButton, previousButton, nextButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};

} // namespace crv
