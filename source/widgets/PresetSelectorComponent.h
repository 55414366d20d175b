#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace crv
{

/** A narrow panel over the editor with a file tree of the presets folder, listed by a
    background thread, and an "X" that hides it. The editor listens to the tree for the chosen
    file and refreshes the list after saving. */
class PresetSelectorComponent : public juce::Component, public juce::Button::Listener
{
public:
    PresetSelectorComponent();
    ~PresetSelectorComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    // Declared in this order so that the tree and the list go before the thread that feeds them.
    juce::TimeSliceThread scanThread { "files" };
    juce::DirectoryContentsList fileList { nullptr, scanThread }; // folders and files, unfiltered
    juce::FileTreeComponent fileTree { fileList };
    std::unique_ptr<juce::TextButton> closeButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSelectorComponent)
};

} // namespace crv
