#include "helpers/ProcessorHarness.h"
#include "modulation/LFOModulator.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_helpers;

namespace
{
/** The state of a processor with the given parameters set (ID, plain value). */
juce::MemoryBlock savedState (std::initializer_list<std::pair<const char*, float>> settings)
{
    SarovinAudioProcessor source;
    for (auto [id, value] : settings)
        setParameter (source, id, value);

    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

/** Runs blocks of 256 frames of silence through the processor. */
void processBlocks (SarovinAudioProcessor& processor, int count)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < count; ++i)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }
}

/** The three macros serve as sources of known value. */
struct MatrixCase
{
    const char* what;
    std::vector<std::pair<const char*, float>> settings; // parameter ID, plain value
    float amount; // of Delay_1_Time
    bool modulated; // isTargetModulated of Delay_1_Time
};

void PrintTo (const MatrixCase& c, std::ostream* os) { *os << c.what; }

class MatrixAmount : public ::testing::TestWithParam<MatrixCase>
{};
} // namespace

TEST_P (MatrixAmount, CombinesSourcesDepthsAndScales)
{
    SarovinAudioProcessor processor;
    for (auto& [id, value] : GetParam().settings)
        setParameter (processor, id, value);

    auto& matrix = processor.getMatrix();
    matrix.prepareBlock();
    matrix.tickSources();

    const int target = matrix.getTargetIndex ("Delay_1_Time");
    EXPECT_NEAR (matrix.getModulationAmount (target), GetParam().amount, 1.0e-6f);
    EXPECT_NEAR (matrix.getModulationAmount ("Delay_1_Time"), GetParam().amount, 1.0e-6f);
    EXPECT_EQ (matrix.isTargetModulated (target), GetParam().modulated);
    EXPECT_EQ (matrix.getModulationAmount ("Not_A_Target"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (
    ModulationMatrix, MatrixAmount,
    ::testing::Values (MatrixCase { "default: nothing moves", { { "Macro_1_Offset", 70.0f } }, 0.0f, false },
                       MatrixCase { "single source",
                                    { { "Macro_1_Offset", 70.0f }, { "Matrix_Macro_1_to_Delay_1_Time", 100.0f } },
                                    0.7f,
                                    true },
                       MatrixCase { "inverted source",
                                    { { "Macro_1_Offset", 25.0f }, { "Matrix_Macro_1_to_Delay_1_Time", -100.0f } },
                                    0.75f,
                                    true },
                       MatrixCase { "sum clamped at 1",
                                    { { "Macro_1_Offset", 70.0f },
                                      { "Macro_2_Offset", 60.0f },
                                      { "Matrix_Macro_1_to_Delay_1_Time", 100.0f },
                                      { "Matrix_Macro_2_to_Delay_1_Time", 100.0f } },
                                    1.0f,
                                    true },
                       MatrixCase { "scales multiply",
                                    { { "Macro_1_Offset", 80.0f },
                                      { "Matrix_Macro_1_to_Delay_1_Time", 100.0f },
                                      { "Matrix_Delay_1_Time_Global_Scale", 50.0f },
                                      { "Modulations_Global_Scale", 50.0f } },
                                    0.2f,
                                    true },
                       MatrixCase { "global scale 0: inactive yet modulated",
                                    { { "Macro_1_Offset", 80.0f },
                                      { "Matrix_Macro_1_to_Delay_1_Time", 100.0f },
                                      { "Modulations_Global_Scale", 0.0f } },
                                    0.0f,
                                    true },
                       MatrixCase { "target scale 0",
                                    { { "Macro_1_Offset", 80.0f },
                                      { "Matrix_Macro_1_to_Delay_1_Time", 100.0f },
                                      { "Matrix_Delay_1_Time_Global_Scale", 0.0f } },
                                    0.0f,
                                    false },
                       MatrixCase { "+50 and -50: active, not modulated",
                                    { { "Macro_1_Offset", 60.0f },
                                      { "Macro_2_Offset", 20.0f },
                                      { "Matrix_Macro_1_to_Delay_1_Time", 50.0f },
                                      { "Matrix_Macro_2_to_Delay_1_Time", -50.0f } },
                                    0.5f * 0.6f + 0.5f * 0.8f,
                                    false }),
    [] (const auto& testCase) { return "case" + std::to_string (testCase.index); });

TEST (ModulationMatrix, ADepthChangedBetweenBlocksCountsFromTheNextBlock)
{
    // Every way a depth or scale can move after the matrix has read them once.
    struct Change
    {
        const char* what;
        std::function<void (SarovinAudioProcessor&)> apply;
        float amount; // of Delay_1_Time afterwards
    };
    const auto savedWithDepth = savedState (
        { { "Macro_1_Offset", 70.0f }, { "Matrix_Macro_1_to_Delay_1_Time", 100.0f } });
    const std::vector<Change> changes {
        { "host sets the depth", [] (auto& p) { setParameter (p, "Matrix_Macro_1_to_Delay_1_Time", 100.0f); }, 0.7f },
        { "host sets the value without a notification",
          [] (auto& p) {
              auto& depth = parameter (p, "Matrix_Macro_1_to_Delay_1_Time");
              depth.setValue (depth.convertTo0to1 (-50.0f));
          },
          0.15f },
        { "a saved state is restored",
          [&] (auto& p) { p.setStateInformation (savedWithDepth.getData(), (int) savedWithDepth.getSize()); }, 0.7f },
        { "the target's scale moves",
          [] (auto& p) {
              setParameter (p, "Matrix_Macro_1_to_Delay_1_Time", 100.0f);
              p.getMatrix().prepareBlock();
              setParameter (p, "Matrix_Delay_1_Time_Global_Scale", 50.0f);
          },
          0.35f },
        { "the depths are reset",
          [] (auto& p) {
              setParameter (p, "Matrix_Macro_1_to_Delay_1_Time", 100.0f);
              p.getMatrix().prepareBlock();
              p.getMatrix().resetDepths();
          },
          0.0f },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        SarovinAudioProcessor processor;
        setParameter (processor, "Macro_1_Offset", 70.0f);
        auto& matrix = processor.getMatrix();
        const int target = matrix.getTargetIndex ("Delay_1_Time");
        matrix.prepareBlock();

        change.apply (processor);
        matrix.prepareBlock();
        matrix.tickSources();
        EXPECT_NEAR (matrix.getModulationAmount (target), change.amount, 1.0e-6f);
        EXPECT_EQ (matrix.isTargetModulated (target), change.amount != 0.0f);
    }
}

TEST (ModulationMatrix, RestingSourcesTakeEveryChangeTheyReadAndKeepTheirTime)
{
    // With nothing modulated, the sources are not started while nothing they read moves. Each
    // change must still reach them from the next block, and the blocks they rested through
    // must still count when they are read again.
    struct Change
    {
        const char* what;
        std::function<void (SarovinAudioProcessor&, FixedPlayHead&)> apply;
        double increment; // LFO_1's, per sample
    };
    const auto savedWithRate = savedState ({ { "LFO_1_High_Rate_Enable", 1.0f }, { "LFO_1_High_Rate", 400.0f } });
    const std::vector<Change> changes {
        { "nothing", [] (auto&, auto&) {}, 100.0 / 48000.0 },
        { "host sets the rate", [] (auto& p, auto&) { setParameter (p, "LFO_1_High_Rate", 250.0f); }, 250.0 / 48000.0 },
        { "host sets the rate without a notification",
          [] (auto& p, auto&) {
              auto& rate = parameter (p, "LFO_1_High_Rate");
              rate.setValue (rate.convertTo0to1 (300.0f));
          },
          300.0 / 48000.0 },
        { "a saved state is restored",
          [&] (auto& p, auto&) { p.setStateInformation (savedWithRate.getData(), (int) savedWithRate.getSize()); },
          400.0 / 48000.0 },
        { "the sample rate changes", [] (auto& p, auto&) { p.prepareToPlay (96000.0, 256); }, 100.0 / 96000.0 },
        { "the tempo changes under a synced LFO",
          [] (auto& p, auto& head) {
              setParameter (p, "LFO_1_Sync", 1.0f);
              setParameter (p, "LFO_1_Synced_Rate", 7.0f); // a quarter note
              processBlocks (p, 1);
              head.bpm = 60.0;
          },
          1.0 / 48000.0 },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.what);
        SarovinAudioProcessor processor;
        FixedPlayHead head;
        head.bpm = 120.0;
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, 256);
        setParameter (processor, "LFO_1_Wave", (float) crv::LFOModulator::sawUp);
        setParameter (processor, "LFO_1_High_Rate_Enable", 1.0f);
        setParameter (processor, "LFO_1_High_Rate", 100.0f);
        auto& lfo = dynamic_cast<crv::LFOModulator&> (processor.getMatrix().getSource (0));

        processBlocks (processor, 10);
        change.apply (processor, head);
        processBlocks (processor, 1);
        EXPECT_DOUBLE_EQ (lfo.getIncrement(), change.increment);
    }

    // 10 blocks of 256 at 100 Hz rested, then LFO_1 is read: its saw stands where 2,560 ticks
    // and this block's 256 have taken it.
    SarovinAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    setParameter (processor, "LFO_1_Wave", (float) crv::LFOModulator::sawUp);
    setParameter (processor, "LFO_1_High_Rate_Enable", 1.0f);
    setParameter (processor, "LFO_1_High_Rate", 100.0f);
    processBlocks (processor, 10);

    setParameter (processor, "Matrix_LFO_1_to_Panner_1_Pan", 50.0f);
    processBlocks (processor, 1);
    const double phase = (2560 + 255) * 100.0 / 48000.0;
    EXPECT_NEAR (processor.getMatrix().getSource (0).getValue(), phase - std::floor (phase), 1.0e-4);
}

TEST (ModulationMatrix, RangeIsPublishedForTheEditorAfterEachBlock)
{
    SarovinAudioProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    setParameter (processor, "Matrix_LFO_1_to_Filter_Cut", 30.0f);
    setParameter (processor, "Matrix_LFO_2_to_Filter_Cut", -30.0f);
    setParameter (processor, "Matrix_Macro_3_to_Dry_Wet", 80.0f);
    setParameter (processor, "Matrix_Macro_2_to_Dry_Wet", 80.0f);

    EXPECT_NEAR (processor.getMatrix().getModulationRange ("Filter_Cut"), 0.6f, 1.0e-6f);
    EXPECT_EQ (processor.getMatrix().getModulationRange ("Dry_Wet"), 1.0f); // 1.6 shown as 1
    EXPECT_EQ (processor.getMatrix().getModulationRange ("Filter_Res"), 0.0f);

    render (processor, silence (64), 64);
    processor.refreshModsBuffer();
    EXPECT_NEAR ((double) processor.getModsBuffer()["Filter_Cut"], 0.6, 1.0e-6);
    EXPECT_EQ ((double) processor.getModsBuffer()["Dry_Wet"], 1.0);
    EXPECT_EQ ((double) processor.getModsBuffer()["Filter_Res"], 0.0);

    // A change within 10 ms of the last publication waits for the 10 ms, then shows even though
    // nothing has moved since.
    setParameter (processor, "Matrix_LFO_3_to_Filter_Res", 25.0f);
    render (processor, silence (576), 64);
    processor.refreshModsBuffer();
    EXPECT_NEAR ((double) processor.getModsBuffer()["Filter_Res"], 0.25, 1.0e-6);
    EXPECT_NEAR ((double) processor.getModsBuffer()["Filter_Cut"], 0.6, 1.0e-6);
}

TEST (ModulationMatrix, ResetDepthsReturnsEverySlotToItsDefault)
{
    SarovinAudioProcessor processor;
    auto& matrix = processor.getMatrix();
    setParameter (processor, "Matrix_LFO_3_to_Panner_2_Pan", -40.0f);
    setParameter (processor, "Matrix_Gainer_1_Gain_Global_Scale", 10.0f);

    matrix.resetDepths();

    int slots = 0;
    for (int t = 0; t < matrix.getNumTargets(); ++t)
        for (int c = 0; c <= matrix.getNumSources(); ++c, ++slots)
            EXPECT_EQ (getParameter (processor, matrix.getSlotID (t, c)), c == matrix.getNumSources() ? 100.0f : 0.0f);

    EXPECT_EQ (slots, 256);
    EXPECT_EQ (matrix.getSlotID (0, 8), "");
    EXPECT_EQ (matrix.getSourceName (4), "Macro_1");
}

TEST (ModulationMatrix, AnLfoOnDelayTimeMovesTheEcho)
{
    const auto echoPosition = [] (bool modulated) {
        SarovinAudioProcessor processor;
        processor.prepareToPlay (44100.0, 512);
        setParameter (processor, "Pitch_Shifter_1_Mix", 0.0f);
        setParameter (processor, "Delay_1_Time", 100.0f);
        setParameter (processor, "Delay_1_Mix", 100.0f);
        setParameter (processor, "Filter_Cut", 18000.0f);
        setParameter (processor, "LFO_1_Wave", 1.0f); // square: high for the first half cycle
        setParameter (processor, "LFO_1_Rate", 0.001f);
        if (modulated)
            setParameter (processor, "Matrix_LFO_1_to_Delay_1_Time", 100.0f);

        render (processor, silence (44100), 512); // let the delay time settle
        const auto out = render (processor, impulse (88200, 0), 512);

        int last = 0;
        for (int i = 1000; i < out.getNumSamples(); ++i)
            if (std::abs (out.getSample (0, i)) > std::abs (out.getSample (0, last)))
                last = i;
        return last;
    };

    EXPECT_NEAR (echoPosition (false), 4410, 2);
    EXPECT_NEAR (echoPosition (true), 44100, 2); // pushed to the top of the range, 1000 ms
}

TEST (ModulationMatrix, ModulatedMacrosThatNothingReadsEndEachBlockAsTicksInEveryFrameLeaveThem)
{
    // Macro_2 also reads Macro_3, which ticks after it in each frame and so reaches it a frame
    // late; the others read only LFOs.
    const std::vector<std::pair<const char*, float>> settings {
        { "LFO_1_High_Rate_Enable", 1.0f },
        { "LFO_1_High_Rate", 300.0f },
        { "LFO_1_Wave", 2.0f },
        { "LFO_2_High_Rate_Enable", 1.0f },
        { "LFO_2_High_Rate", 170.0f },
        { "Matrix_LFO_1_to_Macro_1_Offset", 60.0f },
        { "Matrix_LFO_2_to_Macro_3_Offset", 80.0f },
        { "Matrix_Macro_3_to_Macro_2_Offset", 50.0f },
        { "Matrix_LFO_1_to_Macro_2_Offset", -30.0f },
    };
    const auto makeProcessor = [&] (bool macrosRead) {
        auto processor = std::make_unique<SarovinAudioProcessor>();
        processor->prepareToPlay (48000.0, 256);
        for (auto [id, value] : settings)
            setParameter (*processor, id, value);
        if (macrosRead)
            for (const char* id : { "Matrix_Macro_1_to_Gainer_1_Gain", "Matrix_Macro_2_to_Gainer_1_Gain",
                                    "Matrix_Macro_3_to_Gainer_1_Gain" })
                setParameter (*processor, id, 10.0f);
        return processor;
    };

    const auto unread = makeProcessor (false);
    const auto read = makeProcessor (true);
    juce::MidiBuffer midi;
    for (const int size : { 256, 17, 1, 1, 100, 1, 256 })
    {
        SCOPED_TRACE (size);
        for (auto* processor : { unread.get(), read.get() })
        {
            juce::AudioBuffer<float> buffer (2, size);
            buffer.clear();
            processor->processBlock (buffer, midi);
        }

        for (int macro = 4; macro < 7; ++macro)
            EXPECT_EQ (unread->getMatrix().getSource (macro).getValue(), read->getMatrix().getSource (macro).getValue())
                << unread->getMatrix().getSourceName (macro);
    }
}
