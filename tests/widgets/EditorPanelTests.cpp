// The modulation matrix view and the preset selector on a real processor: what each control is
// bound to, where it sits, what the mouse and the buttons do, and how it looks. The images are
// kept in the build tree (widget-images/) for a reviewer to look at.

#include "core/ParameterIndices.h"
#include "processor/SarovinAudioProcessor.h"
#include "helpers/ComponentHelpers.h"
#include "helpers/ImageChecks.h"
#include "helpers/ProcessorHarness.h"
#include "persistence/PresetLibrary.h"
#include "widgets/CrvColours.h"
#include "widgets/CrvLook.h"
#include "widgets/ModMatrixComponent.h"
#include "widgets/PresetSelectorComponent.h"

#include <gtest/gtest.h>

namespace
{
using testing_helpers::click;
using testing_helpers::getParameter;
using testing_helpers::likeness;
using testing_helpers::render;
using testing_helpers::setParameter;

constexpr int numSources = 7, numTargets = 32;

struct MatrixViewTest : ::testing::Test
{
    float scale = 1.0f;
    crv::CrvLook look { &scale };
    SarovinAudioProcessor processor;
    crv::ModulationMatrix& matrix = processor.getMatrix();
    crv::CCMapperUIManager ccManager { processor.getMidiMap() };
    std::unique_ptr<crv::ModMatrixComponent> view;
    std::unique_ptr<crv::ControlAttachments> attachments; // declared last: detaches before the view goes

    void SetUp() override
    {
        attachments = std::make_unique<crv::ControlAttachments> (processor.getParameterState());
        view = std::make_unique<crv::ModMatrixComponent> (*attachments, matrix, ccManager,
                                                          processor.getParameterState());
        view->setLookAndFeel (&look);
        view->setSize (840, 600);
    }

    crv::CrvKnob& slider (int target, int column) { return *view->depthSliders[(size_t) target][(size_t) column]; }
};
} // namespace

TEST_F (MatrixViewTest, EverySlotHasASliderBoundToItsParameter)
{
    ASSERT_EQ (matrix.getNumSources(), numSources);
    ASSERT_EQ (matrix.getNumTargets(), numTargets);
    EXPECT_TRUE (view->isOpaque());

    const juce::StringArray headers { "LFO 1",   "LFO 2",   "LFO 3",   "LFO 4",
                                      "MACRO 1", "MACRO 2", "MACRO 3", "GLOBAL SCALE" };
    ASSERT_EQ (view->columnHeaders.size(), (size_t) headers.size());
    for (int i = 0; i < headers.size(); ++i)
        EXPECT_EQ (view->columnHeaders[(size_t) i]->getText(), headers[i]);

    ASSERT_EQ (view->rowLabels.size(), (size_t) numTargets);
    ASSERT_EQ (view->depthSliders.size(), (size_t) numTargets);
    for (int t = 0; t < numTargets; ++t)
    {
        EXPECT_EQ (view->rowLabels[(size_t) t]->getText(),
                   crv::ModMatrixComponent::displayName (matrix.getTargetID (t)));
        ASSERT_EQ (view->depthSliders[(size_t) t].size(), (size_t) numSources + 1);

        for (int c = 0; c <= numSources; ++c)
        {
            const bool isScale = c == numSources;
            const auto id = matrix.getSlotID (t, c);
            auto& s = slider (t, c);
            EXPECT_EQ (s.getComponentID(), id);
            EXPECT_EQ (s.parameterID, id);
            EXPECT_EQ (s.bipolar, ! isScale) << id;
            EXPECT_EQ (s.getSliderStyle(), juce::Slider::LinearHorizontal);
            EXPECT_EQ (s.findColour (juce::Slider::thumbColourId),
                       isScale ? crv::CrvColours::lime : crv::CrvColours::text);
            EXPECT_DOUBLE_EQ (s.getMinimum(), isScale ? 0.0 : -100.0) << id;
            EXPECT_NEAR (s.getValue(), getParameter (processor, id), 0.01) << id;
            EXPECT_TRUE (s.isVisible());
            EXPECT_EQ (s.getParentComponent(), view.get());
        }
    }

    // Headers, labels, sliders and the reset button, nothing else.
    EXPECT_EQ (view->getNumChildComponents(), (numSources + 1) + numTargets + numTargets * (numSources + 1) + 1);
}

TEST_F (MatrixViewTest, NamesAreShownUpperCaseWithSpaces)
{
    struct Case
    {
        const char* name;
        const char* shown;
    };
    for (auto c : { Case { "LFO_1", "LFO 1" }, Case { "Delay_2_Time", "DELAY 2 TIME" }, Case { "Dry_Wet", "DRY WET" },
                    Case { "Macro3", "MACRO3" }, Case { "", "" } })
        EXPECT_EQ (crv::ModMatrixComponent::displayName (c.name), c.shown) << c.name;
}

TEST_F (MatrixViewTest, LearnRequestsOfTheSlidersReachTheControllerMap)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, 64), 0);
    processor.getMidiMap().processMidi (midi);

    auto& s = slider (3, 2);
    s.handleControllerMenuResult (1);
    s.dispatchPendingMessages();

    const auto mapping = processor.getMidiMap().getMap().getChildWithName (s.parameterID);
    ASSERT_TRUE (mapping.isValid());
    EXPECT_EQ ((int) mapping[crv::CCMapper::ccProperty], 20);
}

TEST_F (MatrixViewTest, CellsDivideTheAreaInsideTheMargin)
{
    // 840 x 600 less 5 all round: rows 590 / 33 = 17 high, columns 830 / 9 = 92 wide.
    struct Case
    {
        const char* what;
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {
        { "reset button", view->resetButton.get(), { 5, 5, 40, 16 } },
        { "first header", view->columnHeaders.front().get(), { 97, 5, 92, 17 } },
        { "scale header", view->columnHeaders.back().get(), { 741, 5, 92, 17 } },
        { "first row label", view->rowLabels.front().get(), { 5, 22, 92, 17 } },
        { "last row label", view->rowLabels.back().get(), { 5, 549, 92, 17 } },
        { "first depth", &slider (0, 0), { 97, 26, 92, 9 } },
        { "last scale", &slider (numTargets - 1, numSources), { 741, 553, 92, 9 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.what;

    EXPECT_EQ (view->getCellBounds (4, 10), juce::Rectangle<int> (373, 175, 92, 17));
}

TEST_F (MatrixViewTest, HoverFollowsTheGridAndKeepsTheLastRowAndColumnOutsideIt)
{
    const auto cell = [this] (int column, int row) { return view->getCellBounds (column, row).getCentre(); };

    struct Step
    {
        const char* what;
        juce::Point<int> position;
        int column, row;
    };
    const Step steps[] = {
        { "a depth cell", cell (3, 2), 3, 2 },
        { "the label column", cell (0, 5), 3, 5 },
        { "the header row", cell (8, 0), 8, 5 },
        { "the margin", { 2, 2 }, 8, 5 },
        { "below the last row", { cell (2, 0).x, 590 }, 2, 5 },
        { "the last cell", cell (numSources + 1, numTargets), numSources + 1, numTargets },
    };

    EXPECT_EQ (view->hoveredColumn, 0);
    EXPECT_EQ (view->hoveredRow, 0);
    for (const auto& s : steps)
    {
        view->updateHover (s.position);
        EXPECT_EQ (view->hoveredColumn, s.column) << s.what;
        EXPECT_EQ (view->hoveredRow, s.row) << s.what;
    }
}

TEST_F (MatrixViewTest, ResetReturnsDepthsToZeroAndScalesToFull)
{
    struct Setting
    {
        int target, column;
        float value;
    };
    const Setting settings[] = {
        { 0, 0, 50.0f }, { 5, 6, -75.0f }, { 31, numSources, 20.0f }, { 10, numSources, 0.0f }
    };
    for (auto s : settings)
    {
        setParameter (processor, matrix.getSlotID (s.target, s.column), s.value);
        EXPECT_NEAR (slider (s.target, s.column).getValue(), s.value, 0.01) << s.target << ", " << s.column;
    }

    click (*view->resetButton);

    for (int t = 0; t < numTargets; ++t)
        for (int c = 0; c <= numSources; ++c)
        {
            const double expected = c == numSources ? 100.0 : 0.0;
            EXPECT_NEAR (getParameter (processor, matrix.getSlotID (t, c)), expected, 0.01) << t << ", " << c;
            EXPECT_NEAR (slider (t, c).getValue(), expected, 0.01) << t << ", " << c;
        }
}

TEST_F (MatrixViewTest, TargetColourMarksTheGroupsRowsAndTheirDepthThumbs)
{
    const auto colour = crv::CrvColours::yellow;
    view->setTargetColour ("LFO_1", colour);

    juce::StringArray coloured;
    for (int t = 0; t < numTargets; ++t)
    {
        const bool inGroup = view->rowLabels[(size_t) t]->findColour (juce::Label::textColourId) == colour;
        if (inGroup)
            coloured.add (view->rowLabels[(size_t) t]->getText());
        else
            EXPECT_EQ (view->rowLabels[(size_t) t]->findColour (juce::Label::textColourId), crv::CrvColours::text);

        for (int c = 0; c < numSources; ++c)
            EXPECT_EQ (slider (t, c).findColour (juce::Slider::thumbColourId),
                       inGroup ? colour : crv::CrvColours::text);
        EXPECT_EQ (slider (t, numSources).findColour (juce::Slider::thumbColourId), crv::CrvColours::lime);
    }

    EXPECT_EQ (coloured, juce::StringArray ({ "LFO 1 RATE", "LFO 1 WAVE" }));
}

TEST_F (MatrixViewTest, SourceColourMarksTheGroupsHeadersButNeverTheScale)
{
    struct Case
    {
        const char* group;
        juce::Colour colour;
        std::vector<int> headers;
    };
    const Case cases[] = {
        { "LFO_2", crv::CrvColours::teal, { 1 } },
        { "Macro", crv::CrvColours::purple, { 4, 5, 6 } },
        { "Global_Scale", crv::CrvColours::orange, {} },
        { "Scale", crv::CrvColours::orange, {} },
    };

    for (const auto& c : cases)
    {
        view->setSourceColour (c.group, c.colour);
        for (int h : c.headers)
            EXPECT_EQ (view->columnHeaders[(size_t) h]->findColour (juce::Label::textColourId), c.colour)
                << c.group << " " << h;
        EXPECT_EQ (view->columnHeaders.back()->findColour (juce::Label::textColourId), crv::CrvColours::lime)
            << c.group;
    }

    EXPECT_EQ (view->columnHeaders[0]->findColour (juce::Label::textColourId), crv::CrvColours::text);
}

TEST_F (MatrixViewTest, RendersStripesHoverBandsAndSliders)
{
    view->setTargetColour ("LFO_1", crv::CrvColours::yellow);
    view->updateHover (view->getCellBounds (3, 2).getCentre());
    const auto image = render (*view, "mod-matrix");

    // Above the sliders every cell shows the grid's own background.
    const auto gap = [&] (int column, int row) {
        const auto cell = view->getCellBounds (column, row);
        return image.getPixelAt (cell.getCentreX(), cell.getY() + 1).getBrightness();
    };

    EXPECT_GT (gap (5, 3), gap (5, 4) + 0.01f); // a striped row against a plain one
    EXPECT_GT (gap (5, 2), gap (5, 4) + 0.1f); // the hovered row
    EXPECT_GT (gap (3, 6), gap (5, 6) + 0.1f); // the hovered column

    EXPECT_EQ (image.getPixelAt (0, 300), crv::CrvColours::outline);
    EXPECT_LT (image.getPixelAt (3, 300).getBrightness(), 0.02f); // the black margin

    // The scale sliders are full, in lime; a depth at 0 shows its centre line in the row's colour.
    const auto full = slider (8, numSources).getBounds().getCentre();
    EXPECT_GT (likeness (image.getPixelAt (full.x, full.y), crv::CrvColours::lime), 0.85f);

    const auto lfoRow = matrix.getTargetIndex (processor.getParameterIDs().lfo[crv::lfoParameter::rate][0]);
    ASSERT_GE (lfoRow, 0);
    const auto centreLine = slider (lfoRow, 1).getBounds().getCentre();
    EXPECT_GT (likeness (image.getPixelAt (centreLine.x - 1, centreLine.y), crv::CrvColours::yellow), 0.85f);
}

//==============================================================================
TEST (PresetSelectorTest, ListsThePresetsFolderAndHidesWithoutStoppingItsThread)
{
    crv::PresetSelectorComponent selector;

    EXPECT_EQ (selector.getWidth(), 200);
    EXPECT_EQ (selector.getHeight(), 200);
    EXPECT_FALSE (selector.isOpaque());
    EXPECT_EQ (selector.fileList.getDirectory(), crv::presets::getPresetsFolder());
    EXPECT_TRUE (selector.fileList.isFindingDirectories());
    EXPECT_TRUE (selector.fileList.isFindingFiles());
    EXPECT_EQ (selector.scanThread.getThreadName(), "files");
    EXPECT_TRUE (selector.scanThread.isThreadRunning());

    EXPECT_EQ (selector.fileTree.getBounds(), juce::Rectangle<int> (2, 18, 196, 180));
    EXPECT_EQ (selector.closeButton->getBounds(), juce::Rectangle<int> (182, 3, 14, 14));
    EXPECT_EQ (selector.closeButton->getButtonText(), "X");

    const auto image = render (selector, "preset-selector");
    EXPECT_EQ (image.getPixelAt (0, 100), crv::CrvColours::outline);
    EXPECT_EQ (image.getPixelAt (40, 10), crv::CrvColours::background); // the title bar
    EXPECT_LT (image.getPixelAt (100, 150).getBrightness(), 0.05f); // the tree

    selector.setVisible (true);
    click (*selector.closeButton);
    EXPECT_FALSE (selector.isVisible());
    EXPECT_TRUE (selector.scanThread.isThreadRunning());
}
