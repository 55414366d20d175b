#pragma once

#include "ControlAttachments.h"
#include "CrvKnob.h"
#include "CCMapperUIManager.h"
#include "modulation/ModulationMatrix.h"

namespace crv
{

/** The modulation matrix as a grid over the editor: one row per target, one column per source
    and a last column for the target's scale, a horizontal slider bound to the depth or scale
    parameter in every cell. Every tenth of a second the row and column under the mouse are
    picked out; outside the grid the last ones stay lit. */
class ModMatrixComponent : public juce::Component, public juce::Button::Listener, public juce::Timer
{
public:
    /** Nothing given is owned; the attachments must be destroyed before this view. */
    ModMatrixComponent (ControlAttachments& attachments, ModulationMatrix& matrix, CCMapperUIManager& ccManager,
                        juce::AudioProcessorValueTreeState& parameters);
    ~ModMatrixComponent() override;

    /** A source or target name as the grid shows it: upper case, underscores as spaces. */
    static juce::String displayName (const juce::String& name);

    /** Colours the headers of the sources whose name contains the group's (not the scale's). */
    void setSourceColour (const juce::String& groupName, juce::Colour colour);
    /** Colours the labels of the targets whose name contains the group's, and the thumbs of
        their source sliders. */
    void setTargetColour (const juce::String& groupName, juce::Colour colour);

    /** Grid cell (column, row): row 0 holds the headers, column 0 the target labels. */
    juce::Rectangle<int> getCellBounds (int column, int row) const;

    /** Takes the grid row and column under a point (in this view's coordinates) as hovered and
        repaints their bands when they change. */
    void updateHover (juce::Point<int> position);

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    std::vector<std::unique_ptr<juce::Label>> columnHeaders; // sources in matrix order, then "GLOBAL SCALE"
    std::vector<std::unique_ptr<juce::Label>> rowLabels; // targets in matrix order
    std::vector<std::vector<std::unique_ptr<CrvKnob>>> depthSliders; // per target: sources, then the scale
    std::unique_ptr<juce::TextButton> resetButton;

    int hoveredRow = 0; // grid row under the mouse, from 1; 0 for none yet
    int hoveredColumn = 0; // grid column under the mouse, from 1; 0 for none yet

private:
    juce::Rectangle<int> gridArea() const;
    int rowHeight() const;
    int columnWidth() const;
    juce::Rectangle<int> rowBand (int row) const;
    juce::Rectangle<int> columnBand (int column) const;
    void repaintHoverBands();

    ControlAttachments& attachments;
    ModulationMatrix& matrix;
    CCMapperUIManager& ccManager;
    juce::AudioProcessorValueTreeState& parameters;

    const int numSources;
    const int numTargets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModMatrixComponent)
};

} // namespace crv
