#pragma once

#include "widgets/CrvPanel.h"
#include "widgets/LogoComponent.h"

namespace crv
{

/** The bar along the top edge: CONFIG at the left, the maker's lettering in the middle and the
    button that switches between the controls and the modulation matrix at the right. What the
    buttons do is the editor's: it sets the callbacks. Nothing here follows the processor, so
    the bar has no refresh. */
class TopBar : public juce::Component
{
public:
    TopBar();

    void resized() override;

    /** Names the view the matrix button leads to: the controls while the matrix is shown. */
    void setMatrixShown (bool shown);

    std::function<void()> onConfig, onMatrix;

    CrvPanel panel { false };
    LogoComponent typographyLogo;
    std::unique_ptr<juce::TextButton> configButton, matrixButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBar)
};

} // namespace crv
