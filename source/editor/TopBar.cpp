#include "TopBar.h"

#include "BinaryData.h"
#include "widgets/ControlFactories.h"
#include "widgets/CrvColours.h"

namespace crv
{

namespace
{
// Places inside the bar, whose top-left is the window's.
const juce::Rectangle<int> configArea { 5, 7, 50, 21 };
const juce::Rectangle<int> matrixArea { 735, 7, 100, 21 };
const juce::Rectangle<int> typographyLogoArea { 320, 8, 200, 19 };
} // namespace

TopBar::TopBar() : typographyLogo (BinaryData::Crv_Typo_Light_svg, BinaryData::Crv_Typo_Light_svgSize)
{
    panel.dimmed = true;
    addAndMakeVisible (panel);
    addAndMakeVisible (typographyLogo);

    configButton = makeTextButton ("CONFIG", CrvColours::commandText);
    addAndMakeVisible (*configButton);
    configButton->onClick = [this] {
        if (onConfig != nullptr)
            onConfig();
    };

    matrixButton = makeTextButton ("MOD MATRIX", CrvColours::lime);
    addAndMakeVisible (*matrixButton);
    matrixButton->onClick = [this] {
        if (onMatrix != nullptr)
            onMatrix();
    };

    configButton->setTooltip ("Undo, UI scale, scope, MIDI map, defaults and presets folder");
    matrixButton->setTooltip ("Switch between the controls and the modulation matrix");
}

void TopBar::resized()
{
    panel.setBounds (getLocalBounds());
    configButton->setBounds (configArea);
    matrixButton->setBounds (matrixArea);
    typographyLogo.setBounds (typographyLogoArea);
}

void TopBar::setMatrixShown (bool shown) { matrixButton->setButtonText (shown ? "CONTROLS" : "MOD MATRIX"); }

} // namespace crv
