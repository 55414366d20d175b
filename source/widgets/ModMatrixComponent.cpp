#include "ModMatrixComponent.h"

#include "ControlFactories.h"
#include "CrvColours.h"

namespace crv
{

namespace
{
constexpr int margin = 5; // around the grid, inside the frame
constexpr int frameThickness = 2;
constexpr int resetButtonWidth = 40;
constexpr int resetButtonHeight = 16;
constexpr float headerFontHeight = 14.0f;
constexpr float rowLabelFontHeight = 12.0f;
constexpr int hoverIntervalMs = 100;

const juce::Colour stripe = juce::Colours::white.withAlpha (0.05f); // every other target row
const juce::Colour hoverBand = juce::Colours::white.withAlpha (0.2f);
} // namespace

ModMatrixComponent::ModMatrixComponent (ControlAttachments& controlAttachments, ModulationMatrix& modulationMatrix,
                                        CCMapperUIManager& ccMapperUIManager,
                                        juce::AudioProcessorValueTreeState& parameterState)
    : attachments (controlAttachments), matrix (modulationMatrix), ccManager (ccMapperUIManager),
      parameters (parameterState), numSources (modulationMatrix.getNumSources()),
      numTargets (modulationMatrix.getNumTargets())
{
    for (int s = 0; s < numSources; ++s)
    {
        auto header = makeLabel (displayName (matrix.getSourceName (s)));
        header->setColour (juce::Label::textColourId, CrvColours::text);
        columnHeaders.push_back (std::move (header));
    }

    auto scaleHeader = makeLabel ("GLOBAL SCALE");
    scaleHeader->setColour (juce::Label::textColourId, CrvColours::lime);
    columnHeaders.push_back (std::move (scaleHeader));

    for (auto& header : columnHeaders)
    {
        header->setFont (juce::Font (headerFontHeight));
        addAndMakeVisible (*header);
    }

    for (int t = 0; t < numTargets; ++t)
    {
        auto label = makeLabel (displayName (matrix.getTargetID (t)));
        label->setColour (juce::Label::textColourId, CrvColours::text);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setFont (juce::Font (rowLabelFontHeight));
        addAndMakeVisible (*label);
        rowLabels.push_back (std::move (label));

        auto& row = depthSliders.emplace_back();
        for (int column = 0; column <= numSources; ++column)
        {
            const bool isScale = column == numSources;

            auto slider = makeKnob (CrvColours::text);
            slider->setSliderStyle (juce::Slider::LinearHorizontal);
            slider->setColour (juce::Slider::thumbColourId, isScale ? CrvColours::lime : CrvColours::text);
            slider->setColour (juce::Slider::trackColourId, CrvColours::background);
            slider->bipolar = ! isScale; // depths run -100..100 %, scales 0..100 %
            addAndMakeVisible (*slider);

            const auto slotID = matrix.getSlotID (t, column);
            attachments.attachSlider (*slider, slotID);
            slider->parameterID = slotID;
            slider->parameter = parameters.getParameter (slotID);
            if (slider->parameter != nullptr)
                slider->parameterName = slider->parameter->getName (64);
            ccManager.track (*slider);

            row.push_back (std::move (slider));
        }
    }

    resetButton = makeTextButton ("RESET", CrvColours::lime);
    resetButton->addListener (this);
    addAndMakeVisible (*resetButton);

    setOpaque (true);
    startTimer (hoverIntervalMs);
}

ModMatrixComponent::~ModMatrixComponent() { stopTimer(); }

juce::String ModMatrixComponent::displayName (const juce::String& name)
{
    return name.toUpperCase().replaceCharacter ('_', ' ');
}

void ModMatrixComponent::setSourceColour (const juce::String& groupName, juce::Colour colour)
{
    const auto group = displayName (groupName);

    for (size_t i = 0; i + 1 < columnHeaders.size(); ++i)
        if (columnHeaders[i]->getText().contains (group))
            columnHeaders[i]->setColour (juce::Label::textColourId, colour);
}

void ModMatrixComponent::setTargetColour (const juce::String& groupName, juce::Colour colour)
{
    const auto group = displayName (groupName);

    for (size_t t = 0; t < rowLabels.size(); ++t)
    {
        if (! rowLabels[t]->getText().contains (group))
            continue;

        rowLabels[t]->setColour (juce::Label::textColourId, colour);

        for (int s = 0; s < numSources; ++s)
            depthSliders[t][(size_t) s]->setColour (juce::Slider::thumbColourId, colour);
    }
}

//==============================================================================
juce::Rectangle<int> ModMatrixComponent::gridArea() const { return getLocalBounds().reduced (margin); }

// The header row and one row per target; the label column, one per source and the scale column.
int ModMatrixComponent::rowHeight() const { return gridArea().getHeight() / (numTargets + 1); }
int ModMatrixComponent::columnWidth() const { return gridArea().getWidth() / (numSources + 2); }

juce::Rectangle<int> ModMatrixComponent::getCellBounds (int column, int row) const
{
    const auto area = gridArea();
    const int rh = rowHeight(), cw = columnWidth();
    return { area.getX() + column * cw, area.getY() + row * rh, cw, rh };
}

juce::Rectangle<int> ModMatrixComponent::rowBand (int row) const
{
    const auto area = gridArea();
    return { area.getX(), area.getY() + row * rowHeight(), area.getWidth(), rowHeight() };
}

juce::Rectangle<int> ModMatrixComponent::columnBand (int column) const
{
    const auto area = gridArea();
    return { area.getX() + column * columnWidth(), area.getY(), columnWidth(), area.getHeight() };
}

void ModMatrixComponent::resized()
{
    const auto area = gridArea();
    const int rh = rowHeight();

    resetButton->setBounds (area.getX(), area.getY() + (rh - resetButtonHeight) / 2, resetButtonWidth,
                            resetButtonHeight);

    for (size_t i = 0; i < columnHeaders.size(); ++i)
        columnHeaders[i]->setBounds (getCellBounds ((int) i + 1, 0));

    for (size_t t = 0; t < rowLabels.size(); ++t)
    {
        const int row = (int) t + 1;
        rowLabels[t]->setBounds (getCellBounds (0, row));

        for (size_t column = 0; column < depthSliders[t].size(); ++column)
            depthSliders[t][column]->setBounds (getCellBounds ((int) column + 1, row).reduced (0, rh / 4));
    }
}

void ModMatrixComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);

    g.setColour (CrvColours::background.withAlpha (0.5f));
    g.fillRect (gridArea());

    g.setColour (stripe);
    for (int m = 0; m < (numTargets + 1) / 2; ++m)
        g.fillRect (rowBand (2 * m + 1));

    g.setColour (CrvColours::outline);
    g.drawRect (getLocalBounds(), frameThickness);

    if (hoveredRow > 0 && hoveredColumn > 0)
    {
        g.setColour (hoverBand);
        g.fillRect (rowBand (hoveredRow));
        g.fillRect (columnBand (hoveredColumn));
    }
}

//==============================================================================
void ModMatrixComponent::buttonClicked (juce::Button* button)
{
    if (button == resetButton.get())
        matrix.resetDepths();
}

void ModMatrixComponent::repaintHoverBands()
{
    if (hoveredRow > 0 && hoveredColumn > 0)
    {
        repaint (rowBand (hoveredRow));
        repaint (columnBand (hoveredColumn));
    }
}

void ModMatrixComponent::updateHover (juce::Point<int> position)
{
    for (int column = 1; column <= numSources + 1; ++column)
    {
        if (columnBand (column).contains (position))
        {
            if (column != hoveredColumn)
            {
                repaintHoverBands();
                hoveredColumn = column;
                repaintHoverBands();
            }
            break;
        }
    }

    for (int row = 1; row <= numTargets; ++row)
    {
        if (rowBand (row).contains (position))
        {
            if (row != hoveredRow)
            {
                repaintHoverBands();
                hoveredRow = row;
                repaintHoverBands();
            }
            break;
        }
    }
}

void ModMatrixComponent::timerCallback()
{
    if (isShowing())
        updateHover (getMouseXYRelative());
}

} // namespace crv
