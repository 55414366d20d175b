// The bottom bar in the editor: the modulation its refresh shows on the macros.

#include "helpers/EditorFixture.h"
#include "helpers/ProcessorHarness.h"

using namespace testing_helpers;

namespace
{
using BottomBarTest = EditorFixture;
} // namespace

TEST_F (BottomBarTest, ModulatedMacroShowsItsRange)
{
    setParameter (processor, "Matrix_LFO_1_to_Macro_2_Offset", 50.0f);
    renderAndTick();

    const auto& knobs = editor->bottomBar.macroKnobs;
    EXPECT_NEAR (knobs[1]->modulationAmount, 0.5f, 1.0e-6f);
    EXPECT_FALSE (knobs[1]->squareModulation);
    EXPECT_EQ (knobs[0]->modulationAmount, 0.0f);
    EXPECT_EQ (knobs[2]->modulationAmount, 0.0f);
}
