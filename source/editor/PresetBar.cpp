#include "PresetBar.h"

#include "widgets/ControlFactories.h"
#include "widgets/CrvColours.h"

namespace crv
{

namespace
{
// Places inside the bar, whose top-left is the panel's.
const juce::Rectangle<int> nameArea { 4, 0, 272, 24 };
constexpr float nameTextHeight = 14.0f;
const juce::Rectangle<int> browseArea { 4, 0, 183, 24 }; // the name up to the buttons
const juce::Rectangle<int> previousArea { 191, 3, 20, 20 };
const juce::Rectangle<int> nextArea { 220, 3, 20, 20 };
const juce::Rectangle<int> saveArea { 249, 3, 20, 20 };
} // namespace

PresetBar::PresetBar()
{
    panel.dimmed = true;
    addAndMakeVisible (panel);

    nameLabel = makeLabel ({});
    addAndMakeVisible (*nameLabel);
    nameLabel->setJustificationType (juce::Justification::centredLeft);
    nameLabel->setFont (juce::Font (nameTextHeight));

    const auto button = [this] (std::unique_ptr<juce::TextButton>& holder, const juce::String& text,
                                std::function<void()> action) {
        holder = makeTextButton (text, CrvColours::commandText);
        addAndMakeVisible (*holder);
        holder->onClick = std::move (action);
    };

    button (browseButton, {}, [this] {
        if (onBrowse != nullptr)
            onBrowse();
    });
    browseButton->setAlpha (0.0f);
    browseButton->setTooltip ("Click to browse the presets");
    button (saveButton, "S", [this] {
        if (onSave != nullptr)
            onSave();
    });
    button (previousButton, "<", [this] {
        if (onStep != nullptr)
            onStep (false);
    });
    button (nextButton, ">", [this] {
        if (onStep != nullptr)
            onStep (true);
    });
    saveButton->setTooltip ("Save the settings as a preset");
    previousButton->setTooltip ("Previous preset");
    nextButton->setTooltip ("Next preset");
}

void PresetBar::resized()
{
    panel.setBounds (getLocalBounds());
    nameLabel->setBounds (nameArea);
    browseButton->setBounds (browseArea);
    previousButton->setBounds (previousArea);
    nextButton->setBounds (nextArea);
    saveButton->setBounds (saveArea);
}

void PresetBar::refresh (const juce::String& presetName)
{
    const auto shown = presetName.toUpperCase();
    if (nameLabel->getText() != shown)
        nameLabel->setText (shown, juce::dontSendNotification);
}

} // namespace crv
