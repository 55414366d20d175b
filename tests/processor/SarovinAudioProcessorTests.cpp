#include "helpers/Measure.h"
#include "helpers/ProcessorHarness.h"
#include "helpers/TestModules.h"
#include "core/ConstantPowerMix.h"
#include "persistence/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <random>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
// The test that reads the SSE control register is built only where this is defined; on other
// processors it drops out.
#define SAROVIN_TEST_MXCSR 1
#endif

using namespace testing_helpers;

namespace
{
constexpr double rate = 44100.0;
// Not a multiple of 64: 2646 = 41 * 64 + 22. The glide test with short blocks relies on that
// remainder.
constexpr int rampSamples = 2646; // 60 ms at 44.1 kHz
// The dry side does not close completely at 100 % wet; the approximated cosine leaves about
// 4.77e-6. Expected values add this so that tight tolerances still hold.
const float dryAtFullWet = crv::cosApprox (crv::mixAngle (1.0f));

/** Uniform noise within +-0.5 in two channels, the left one first. */
juce::AudioBuffer<float> stereoNoise (unsigned seed, int numSamples)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, noise (random));
    return buffer;
}

// GoogleTest builds a new fixture object for each test, so no parameter, glide or stage state
// carries over from one test to the next.
class ProcessorTest : public ::testing::Test
{
protected:
    SarovinAudioProcessor processor;

    // Blocks longer than 512 samples are still allowed, as in settle(), but they run frame by
    // frame.
    void SetUp() override { processor.prepareToPlay (rate, 512); }

    /** Replaces the chains by single scaling stages and the filter by a straight wire, so that
        the output shows which chain fed which. */
    void useScalingChains (float a, float b, float c)
    {
        // The index is the chain number counted from 0, so a, b and c belong to the chains that
        // the parameters call 1, 2 and 3.
        const float factors[] = { a, b, c };

        for (int k = 0; k < 3; ++k)
        {
            auto chain = std::make_unique<crv::AudioEffectModulesChain> ("Chain", 2);
            chain->addModule (scaleModule (factors[k]));
            // The processor takes ownership, which is why a new chain is built on each pass and on
            // each call.
            processor.replaceChain (k, std::move (chain));
        }

        // A chain without modules passes its input through, which makes it the straight wire.
        processor.replaceFilter (std::make_unique<crv::AudioEffectModulesChain> ("Filter", 2));
    }

    // The first three flags are bypasses, so true takes a chain out. Bypass IDs count chains from
    // 0 while the serial IDs count from 1: bypass2 goes to Chain_Bypass_1, serial2 to
    // Chain2_Serial_Mode. Chain 1 has no serial switch because nothing comes before it.
    void setRouting (bool bypass1, bool bypass2, bool bypass3, bool serial2, bool serial3)
    {
        setParameter (processor, "Chain_Bypass_0", bypass1 ? 1.0f : 0.0f);
        setParameter (processor, "Chain_Bypass_1", bypass2 ? 1.0f : 0.0f);
        setParameter (processor, "Chain_Bypass_2", bypass3 ? 1.0f : 0.0f);
        setParameter (processor, "Chain2_Serial_Mode", serial2 ? 1.0f : 0.0f);
        setParameter (processor, "Chain3_Serial_Mode", serial3 ? 1.0f : 0.0f);
    }

    /** Lets both ramps reach the current parameter values (one block longer than a ramp). */
    void settle() { render (processor, silence (4096), 4096); }

    /** Output for a unit impulse at the start of a fresh block (the DC blocker passes the first
        sample after silence unchanged). */
    float impulseResponseAtZero()
    {
        // Clears what earlier audio left in the stages but leaves the glides where they stand. The
        // gain ramp test depends on that when it measures in the middle of a ramp.
        processor.resetAllModules();
        // This is itself a block of 64 samples, so each call also moves a running glide on by 64
        // steps.
        return render (processor, impulse (64, 0), 64).getSample (0, 0);
    }
};
} // namespace

//==============================================================================
TEST_F (ProcessorTest, OwnParametersHaveTheirRangesDefaultsAndTexts)
{
    struct Case
    {
        const char* id;
        const char* name;
        const char* label;
        float start, end, interval, skew, def;
    };
    // These are the declared defaults, not the state after construction: Chain_Bypass_1 and
    // Chain_Bypass_2 default to 0 here, yet a fresh instance holds them at 1, as the next test
    // shows.
    const Case cases[] = {
        { "Chain_Bypass_0", "Chain_Bypass_0", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { "Chain_Bypass_1", "Chain_Bypass_1", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { "Chain_Bypass_2", "Chain_Bypass_2", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { "Chain2_Serial_Mode", "Chain 2 Serial Mode", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { "Chain3_Serial_Mode", "Chain 3 Serial Mode", "", 0.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { "Global_Gain", "Amplitude", "dB", -12.0f, 12.0f, 0.01f, 1.5f, 0.0f },
        { "Dry_Wet", "Dry-Wet", "%", 0.0f, 100.0f, 0.01f, 1.0f, 100.0f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);
        const auto& range = p.getNormalisableRange();
        EXPECT_EQ (p.getName (100), c.name);
        EXPECT_EQ (p.getLabel(), c.label);
        EXPECT_FLOAT_EQ (range.start, c.start);
        EXPECT_FLOAT_EQ (range.end, c.end);
        EXPECT_FLOAT_EQ (range.interval, c.interval);
        EXPECT_FLOAT_EQ (range.skew, c.skew);
        // JUCE stores the default normalised to 0..1, so it is converted back to the parameter's
        // own unit before comparing.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), c.def);
    }

    struct Text
    {
        const char* id;
        float value;
        const char* text;
    };
    // Texts carry two decimals and the unit, if there is one. The gain also shows its sign, with a
    // plus even at zero.
    const Text texts[] = {
        { "Global_Gain", 0.0f, "+0.00 dB" },    { "Global_Gain", -12.0f, "-12.00 dB" },
        { "Global_Gain", 3.5f, "+3.50 dB" },    { "Dry_Wet", 100.0f, "100.00 %" },
        { "Dry_Wet", 0.0f, "0.00 %" },          { "Chain_Bypass_0", 1.0f, "1.00" },
        { "Chain2_Serial_Mode", 0.0f, "0.00" },
    };

    for (auto& t : texts)
    {
        auto& p = parameter (processor, t.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (t.value), 100), t.text) << t.id;
    }

    // Typed text is a plain number in the parameter's unit.
    auto& gain = parameter (processor, "Global_Gain");
    // The tolerance equals the parameter's step of 0.01 dB, which leaves room for the trip through
    // the skewed 0..1 range.
    EXPECT_NEAR (gain.convertFrom0to1 (gain.getValueForText ("-6")), -6.0f, 0.01f);
}

// Start-up state after the INIT preset: chains 2 and 3 are bypassed and the mix is fully wet.
// Other tests lean on this when they render without setting the routing first.
TEST_F (ProcessorTest, FreshInstanceRunsChainOneAloneAtFullWet)
{
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_0"), 0.0f);
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_1"), 1.0f);
    EXPECT_EQ (getParameter (processor, "Chain_Bypass_2"), 1.0f);
    EXPECT_EQ (getParameter (processor, "Chain2_Serial_Mode"), 0.0f);
    EXPECT_EQ (getParameter (processor, "Chain3_Serial_Mode"), 0.0f);
    EXPECT_EQ (getParameter (processor, "Dry_Wet"), 100.0f);
    EXPECT_EQ (getParameter (processor, "Global_Gain"), 0.0f);
    EXPECT_EQ (processor.getPresets().getInfo().getName(), "INIT");
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST_F (ProcessorTest, ProcessorParametersSitAtTheirPlacesInTheOrder)
{
    const auto ids = parameterIDs (processor);
    const auto indexOf = [&] (const char* id) { return ids.indexOf (id); };

    // indexOf gives -1 for a missing ID, and -1 would pass the "less than" check that follows.
    // Requiring the first ID to exist closes that gap, and the later comparisons then fail if a
    // neighbour is missing.
    ASSERT_GE (indexOf ("Chain_Bypass_0"), 0);
    EXPECT_LT (indexOf ("Chain_Bypass_0"), indexOf ("Chain_Bypass_1"));
    EXPECT_EQ (indexOf ("Chain2_Serial_Mode"), indexOf ("Chain_Bypass_1") + 1);
    EXPECT_EQ (indexOf ("Chain3_Serial_Mode"), indexOf ("Chain_Bypass_2") + 1);
    EXPECT_LT (indexOf ("Chain3_Serial_Mode"), indexOf ("Global_Gain"));
    EXPECT_EQ (indexOf ("Dry_Wet"), indexOf ("Global_Gain") + 1);

    // A parameter's own index must match its place in the ID list, because hosts and listeners
    // address parameters by that number.
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ (processor.getParameters()[i]->getParameterIndex(), i);
}

// Rebuilds the whole list of IDs from the naming rule and compares it with the processor's. Order
// counts as well as content, since string arrays are compared place by place; adding or moving a
// parameter means changing this rule too.
TEST_F (ProcessorTest, EveryParameterFollowsTheCreationRule)
{
    juce::StringArray expected, targets;
    // The order of the sources fixes the order of the depth parameters within each target.
    const juce::StringArray sources { "LFO_1", "LFO_2", "LFO_3", "LFO_4", "Macro_1", "Macro_2", "Macro_3" };

    for (int n = 1; n <= 4; ++n)
    {
        const auto lfo = "LFO_" + juce::String (n);
        for (auto suffix : { "_Wave", "_Rate", "_Sync", "_Synced_Rate", "_High_Rate_Enable", "_High_Rate" })
            expected.add (lfo + suffix);
        // Only rate and wave of an LFO can be modulated. As targets the rate comes first, while in
        // the parameter list the wave does.
        targets.addArray ({ lfo + "_Rate", lfo + "_Wave" });
    }

    for (int n = 1; n <= 3; ++n)
    {
        expected.add ("Macro_" + juce::String (n) + "_Offset");
        targets.add ("Macro_" + juce::String (n) + "_Offset");
    }

    for (int n = 1; n <= 3; ++n)
    {
        const auto number = juce::String (n);
        for (auto suffix : { "_Pitch", "_Size", "_Feedback", "_Mix" })
            expected.add ("Pitch_Shifter_" + number + suffix);
        for (auto suffix : { "_Time", "_Sync", "_Synced_Time", "_Feed", "_Mix", "_PingPong" })
            expected.add ("Delay_" + number + suffix);
        expected.add ("Gainer_" + number + "_Gain");
        expected.add ("Panner_" + number + "_Pan");
        // The bypass IDs count from 0, unlike the other IDs of the same chain: chain 3 has
        // Delay_3_Time but Chain_Bypass_2.
        expected.add ("Chain_Bypass_" + juce::String (n - 1));
        if (n > 1)
            expected.add ("Chain" + number + "_Serial_Mode");

        // The # stands for the chain number: for chain 2, "Delay_#_Time" becomes "Delay_2_Time".
        // These six are the modulation targets within a chain.
        for (auto target : { "Pitch_Shifter_#_Pitch", "Pitch_Shifter_#_Mix", "Delay_#_Time", "Delay_#_Mix",
                             "Gainer_#_Gain", "Panner_#_Pan" })
            targets.add (juce::String (target).replace ("#", number));
    }

    expected.addArray ({ "Filter_Mode", "Filter_Cut", "Filter_Res", "Global_Gain", "Dry_Wet" });
    targets.addArray ({ "Filter_Cut", "Filter_Res", "Dry_Wet" });

    // Each target brings one depth per source and then its own scale, eight parameters in a row.
    // This runs after the target list is complete, so the matrix block follows all the plain
    // parameters.
    for (auto& target : targets)
    {
        for (auto& source : sources)
            expected.add ("Matrix_" + source + "_to_" + target);
        expected.add ("Matrix_" + target + "_Global_Scale");
    }
    expected.add ("Modulations_Global_Scale");

    // 24 for the LFOs, 3 macros, 41 for the chains (3 * 13 plus two serial switches), 5 for
    // filter, gain and mix, 32 targets * 8 = 256 for the matrix, and 1 overall scale: 330.
    EXPECT_EQ (expected.size(), 330);
    EXPECT_EQ (parameterIDs (processor), expected);
    EXPECT_EQ (processor.getMatrix().getTargetIDs(), targets);

    for (auto& id : targets)
        EXPECT_TRUE (processor.getModsBuffer().hasProperty (juce::Identifier (id))) << id;
    // With each target found above, a count of 32 rules out extra properties: 8 from LFOs, 3 from
    // macros, 18 from chains and 3 from filter and mix.
    EXPECT_EQ (processor.getModsBuffer().getNumProperties(), 32);

    EXPECT_EQ (getParameter (processor, "Gainer_1_Gain"), 0.0f);
    EXPECT_EQ (getParameter (processor, "Gainer_2_Gain"), -6.0f);
    EXPECT_EQ (getParameter (processor, "Gainer_3_Gain"), -6.0f);

    auto& depth = parameter (processor, "Matrix_LFO_2_to_Delay_3_Time");
    EXPECT_EQ (depth.getName (100), "Matrix_LFO_2_to_Delay_3_Time");
    EXPECT_EQ (depth.getLabel(), "%");
    EXPECT_FLOAT_EQ (depth.getNormalisableRange().start, -100.0f);
    EXPECT_EQ (parameter (processor, "Modulations_Global_Scale").getName (100), "Global Mod Scale");
    EXPECT_FLOAT_EQ (getParameter (processor, "Matrix_Dry_Wet_Global_Scale"), 100.0f);
}

TEST_F (ProcessorTest, DefaultSoundIsChainOneIntoTheFilter)
{
    // Pitch 0 through four fixed windowed taps, no echo, unity gain, centre, low-pass at 11 kHz.
    const auto in = sine (440.0, rate, 44100, 0.5f);
    // Only the second half second is analysed, so start-up transients stay out. At 440 Hz it holds
    // about 220 cycles, so the tolerance of 1 Hz allows an error of half a cycle.
    const auto out = render (processor, in, 512);

    for (int ch = 0; ch < 2; ++ch)
    {
        const float* tail = out.getReadPointer (ch, 22050);
        EXPECT_NEAR (zeroCrossingFrequency (tail, 22050, rate), 440.0, 1.0);
        EXPECT_GT (rms (tail, 22050), 0.2 * rms (in.getReadPointer (ch, 22050), 22050)); // comb-coloured
    }

    // The same processor goes on running, but the tail read below lies half a second in. A tone of
    // amplitude 0.5 has to come out below 0.1.
    const auto high = render (processor, sine (19000.0, rate, 44100, 0.5f), 512);
    EXPECT_LT (toneAmplitude (high.getReadPointer (0, 22050), 22050, 19000.0, rate), 0.1);
}

TEST_F (ProcessorTest, BlocksRoundTheVstShapeOfTheHost)
{
    EXPECT_EQ (processor.getName(), "Sarovin");
    EXPECT_GT (processor.getTailLengthSeconds(), 0.0); // the start-up sound's echoes
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // The single program the host sees carries the name of the current preset.
    EXPECT_EQ (processor.getProgramName (0), processor.getPresets().getInfo().getName());
    EXPECT_NE (processor.getProgramName (0), "");
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (mono));
}

//==============================================================================
struct RoutingCase
{
    const char* what;
    bool bypass1, bypass2, bypass3, serial2, serial3;
    // Holds the wet part only; the test adds the small dry remainder.
    float expected; // with chain factors 2, 3 and 5 on a unit impulse
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoutingCase. Without it a failing case would be printed as raw bytes.
void PrintTo (const RoutingCase& c, std::ostream* os) { *os << c.what; }

// Joins the prepared processor with the parameter interface, so each routing case starts on a
// fresh instance.
class RoutingTest : public ProcessorTest, public ::testing::WithParamInterface<RoutingCase>
{};

TEST_P (RoutingTest, ChainsFeedEachOtherAsTheSwitchesSay)
{
    const auto& c = GetParam();
    useScalingChains (2.0f, 3.0f, 5.0f);
    setRouting (c.bypass1, c.bypass2, c.bypass3, c.serial2, c.serial3);

    // In blocks, and frame by frame.
    for (const int blockSize : { 64, 1 })
    {
        processor.resetAllModules();
        const auto out = render (processor, impulse (64, 0), blockSize);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (out.getSample (ch, 0), c.expected + dryAtFullWet, 1.0e-5f)
                << c.what << " in blocks of " << blockSize;
    }
}

// Parallel chains add and serial ones multiply: chain 3 after the sum gives (2 + 3) * 5 = 25,
// where all parallel gives 10. A bypassed chain adds nothing and is skipped as a feeder, so with
// chain 2 bypassed in the full series chain 3 takes chain 1 and gives 2 * 5 = 10. If no active
// chain comes before it, a serial chain takes the input: 3 + 5 = 8 with chain 1 bypassed.
INSTANTIATE_TEST_SUITE_P (
    Processor, RoutingTest,
    ::testing::Values (RoutingCase { "all parallel", false, false, false, false, false, 2 + 3 + 5 },
                       RoutingCase { "2 after 1", false, false, false, true, false, 2 * 3 + 5 },
                       RoutingCase { "3 after the sum of 1 and 2", false, false, false, false, true, (2 + 3) * 5 },
                       RoutingCase { "all in series", false, false, false, true, true, 2 * 3 * 5 },
                       RoutingCase { "2 after bypassed 1 takes the input", true, false, false, true, false, 3 + 5 },
                       RoutingCase { "serial 2 bypassed: parallel sum", false, true, false, true, false, 2 + 5 },
                       RoutingCase { "3 after bypassed 2 takes 1", false, true, false, false, true, 2 * 5 },
                       RoutingCase { "3 after bypassed 1 and 2", true, true, false, false, true, 5 },
                       RoutingCase { "series with 2 bypassed", false, true, false, true, true, 2 * 5 },
                       RoutingCase { "serial 3 bypassed, 2 serial", false, false, true, true, true, 2 * 3 },
                       RoutingCase { "serial 3 bypassed, 2 parallel", false, false, true, false, true, 2 + 3 },
                       RoutingCase { "all bypassed", true, true, true, false, false, 0 },
                       RoutingCase { "fresh instance: chain 1 alone", false, true, true, false, false, 2 }));

//==============================================================================
TEST_F (ProcessorTest, DryWetMixesAtConstantPower)
{
    struct Case
    {
        float dryWet, dryGain, wetGain;
    };
    // The approximated curves give 0.7077 in the middle where the exact value would be 0.7071, so
    // the power sums to 2 * 0.7077^2, about 1.0017. A side that is turned off stays at 4.77e-6
    // instead of zero.
    const Case cases[] = { { 100.0f, 0.00000477f, 1.0f }, { 50.0f, 0.7077f, 0.7077f }, { 0.0f, 1.0f, 0.00000477f } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.dryWet);
        useScalingChains (1.0f, 1.0f, 1.0f);
        setParameter (processor, "Dry_Wet", c.dryWet);

        // With all chains bypassed the wet path is silent, and the impulse shows the dry gain
        // alone.
        setRouting (true, true, true, false, false);
        settle();
        const float dry = impulseResponseAtZero();

        // Chain 1 now adds the impulse at factor 1, so the difference between the two readings is
        // the wet gain. The mix is already settled and switching a bypass does not move it, hence
        // no second settle().
        setRouting (false, true, true, false, false);
        const float both = impulseResponseAtZero();

        // A glide built by repeated float steps lands within about 0.01 % of its target, which
        // shows next to the 4.77e-6 of a closed side.
        EXPECT_NEAR (dry, c.dryGain, c.dryGain * 1.0e-3f + 3.0e-5f);
        EXPECT_NEAR (both - dry, c.wetGain, c.wetGain * 1.0e-3f + 3.0e-5f);
    }
}

TEST_F (ProcessorTest, OutputGainActsOnTheProcessedPartOnly)
{
    useScalingChains (1.0f, 1.0f, 1.0f);
    setParameter (processor, "Global_Gain", 12.0f);
    settle();
    // 12 dB is a factor of 10^(12/20) = 3.98107. If the gain also acted on the dry part, this sum
    // would hardly change, which is why the fully dry reading below is needed as well.
    EXPECT_NEAR (impulseResponseAtZero(), 3.98107f + dryAtFullWet, 1.0e-3f);

    setParameter (processor, "Dry_Wet", 0.0f);
    settle();
    // Fully dry, the boosted wet remainder is only about 3.98 * 4.77e-6 = 1.9e-5, well inside the
    // tolerance. A gain applied to the dry signal would give 3.98 here.
    EXPECT_NEAR (impulseResponseAtZero(), 1.0f, 1.0e-3f);
}

TEST_F (ProcessorTest, OutputGainStepsOncePerBlockAlongItsRamp)
{
    useScalingChains (1.0f, 1.0f, 1.0f);
    setParameter (processor, "Global_Gain", 6.0f);

    // The first block keeps the gain of its start (0 dB) to its last sample.
    const auto first = render (processor, impulse (64, 63), 64);
    EXPECT_NEAR (first.getSample (0, 63), 1.0f, 1.0e-4f);

    // The next block takes the gain the ramp reached after 64 steps.
    const float secondBlockGain = std::pow (10.0f, (6.0f / rampSamples * 64.0f) / 20.0f);
    EXPECT_NEAR (impulseResponseAtZero(), secondBlockGain, 1.0e-4f);

    // A block as long as the ramp lands the gain on its target for the next block.
    render (processor, silence (rampSamples), rampSamples);
    EXPECT_NEAR (impulseResponseAtZero(), std::pow (10.0f, 6.0f / 20.0f), 1.0e-4f);
}

TEST_F (ProcessorTest, DryWetGlidesSampleBySampleAndRestartsEachBlock)
{
    useScalingChains (1.0f, 1.0f, 1.0f);
    setRouting (true, true, true, false, false); // the output shows the dry gain alone
    setParameter (processor, "Dry_Wet", 0.0f);

    // Sample 1322 is the 1323rd step, half of the 2646, so the mix stands at 50 %. The block of
    // 4096 is longer than the ramp, so a single glide runs through without a restart.
    const auto halfway = render (processor, impulse (4096, rampSamples / 2 - 1), 4096);
    EXPECT_NEAR (halfway.getSample (0, rampSamples / 2 - 1), 0.7077f, 2.0e-3f);

    processor.resetAllModules();
    EXPECT_NEAR (impulseResponseAtZero(), 1.0f, 1.0e-6f);

    // Short blocks each restart the glide from where it stands: every block of 64 covers
    // 64 / 2646 of the distance left, so after one ramp length the share is still 37 %.
    SarovinAudioProcessor shortBlocks;
    shortBlocks.prepareToPlay (rate, 64);
    setParameter (shortBlocks, "Chain_Bypass_0", 1.0f);
    setParameter (shortBlocks, "Dry_Wet", 0.0f);
    const auto out = render (shortBlocks, impulse (rampSamples + 64, rampSamples), 64);

    const double keptPerBlock = 1.0 - 64.0 / rampSamples;
    // The integer division gives 41 full blocks, each keeping 1 - 64 / 2646 of the remaining
    // distance. The impulse then sits at index 22 of the 42nd block, after 23 more steps. That
    // makes 0.9758^41 * (1 - 23 / 2646), a wet share of about 0.363.
    const double share = std::pow (keptPerBlock, rampSamples / 64) * (1.0 - (rampSamples % 64 + 1.0) / rampSamples);
    EXPECT_NEAR (out.getSample (0, rampSamples), crv::cosApprox (crv::mixAngle ((float) share)), 1.0e-4f);
}

TEST_F (ProcessorTest, EmptyBlockRunsOnlyTheBlockSteps)
{
    useScalingChains (1.0f, 1.0f, 1.0f);
    // Hosts may send blocks without samples. Such a block must be accepted and must not disturb
    // the one that follows.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);

    const auto out = render (processor, impulse (64, 0), 64);
    EXPECT_NEAR (out.getSample (0, 0), 1.0f + dryAtFullWet, 1.0e-6f);
}

//==============================================================================
TEST_F (ProcessorTest, ScopeKeepsEverySixteenthOutputNewestFirst)
{
    useScalingChains (1.0f, 1.0f, 1.0f);
    std::vector<float> ramp (56);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = 0.01f * (float) i;
    auto input = stereo (ramp);
    // Halving the right channel makes the two differ, so an entry taken from one channel alone
    // would not match the mean.
    input.applyGain (1, 0, 56, 0.5f);

    // In 56 samples, those at 0, 16, 32 and 48 are kept, which makes four entries. Index 3 is
    // therefore the oldest, and index 4 still reads as zero.
    const auto out = render (processor, input, 56);
    const auto mean = [&] (int i) { return (out.getSample (0, i) + out.getSample (1, i)) * 0.5f; };

    EXPECT_FLOAT_EQ (processor.getScopeBuffer().getNewestFirst (0), mean (48));
    EXPECT_FLOAT_EQ (processor.getScopeBuffer().getNewestFirst (1), mean (32));
    EXPECT_FLOAT_EQ (processor.getScopeBuffer().getNewestFirst (3), mean (0));
    EXPECT_EQ (processor.getScopeBuffer().getNewestFirst (4), 0.0f);

    // The count carries across blocks: the 8 left of this sixteen make no entry, the next
    // block's first sample does.
    render (processor, silence (8), 8);
    EXPECT_FLOAT_EQ (processor.getScopeBuffer().getNewestFirst (0), mean (48));
    // Sample 64 of the running count is the first of this block, so the impulse itself is
    // recorded.
    const auto next = render (processor, impulse (8, 0), 8);
    EXPECT_FLOAT_EQ (processor.getScopeBuffer().getNewestFirst (0),
                     (next.getSample (0, 0) + next.getSample (1, 0)) * 0.5f);
    EXPECT_FLOAT_EQ (processor.getScopeBuffer().getNewestFirst (1), mean (48));

    // With the scope switched off, a block that would otherwise make four entries has to leave the
    // newest one alone.
    processor.getPreferences().setProperty (crv::preferences::scopeEnabled, false, nullptr);
    const float newest = processor.getScopeBuffer().getNewestFirst (0);
    render (processor, impulse (64, 0), 64);
    EXPECT_EQ (processor.getScopeBuffer().getNewestFirst (0), newest);
}

TEST_F (ProcessorTest, TempoFollowsTheHostAndKeepsTheLastKnownValue)
{
    FixedPlayHead playHead;
    processor.setPlayHead (&playHead);

    struct Step
    {
        bool hasPosition;
        std::optional<double> bpm;
        float expectedBpm, expectedMsPerBar;
    };
    // The steps run in order on one processor, because the second and third show that the earlier
    // 90 BPM survives. A bar is four beats: 60000 / 90 * 4 is about 2667 ms. Zero or negative
    // tempo falls back to 1 BPM, which keeps the division finite and gives 240000 ms.
    const Step steps[] = {
        { true, 90.0, 90.0f, 60000.0f / 90.0f * 4.0f },
        { false, std::nullopt, 90.0f, 60000.0f / 90.0f * 4.0f }, // no position: keep
        { true, std::nullopt, 90.0f, 60000.0f / 90.0f * 4.0f }, // no tempo: keep
        { true, 0.0, 1.0f, 240000.0f }, // invalid tempo: 1 BPM
        { true, -20.0, 1.0f, 240000.0f },
        { true, 174.0, 174.0f, 60000.0f / 174.0f * 4.0f },
    };

    for (auto& s : steps)
    {
        playHead.hasPosition = s.hasPosition;
        playHead.bpm = s.bpm;
        // The play head is read while a block is processed, so a block has to run before the tempo
        // can be checked.
        render (processor, silence (16), 16);
        EXPECT_FLOAT_EQ (processor.getTempo().bpm, s.expectedBpm);
        EXPECT_FLOAT_EQ (processor.getTempo().msPerBar, s.expectedMsPerBar);
    }

    // The play head is local to this test while the processor lives on in the fixture, so the
    // pointer is taken back before it dangles.
    processor.setPlayHead (nullptr);
}

//==============================================================================
// JUCE's LV2 wrapper sends its host a parameter's value only when its listener hears of a change;
// announcing tells it the current values. VST and VST3 hosts would take the same for edits.
TEST (ProcessorAnnouncement, TellsOnlyTheLv2WrappersListenersTheCurrentValues)
{
    // Counts calls as well as storing values by index. When both numbers agree, no parameter was
    // announced twice.
    struct ChangeListener : juce::AudioProcessorListener
    {
        std::map<int, float> values;
        int calls = 0;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            ++calls;
            values[index] = value;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };

    using Wrapper = juce::AudioProcessor::WrapperType;
    struct Case
    {
        const char* what;
        Wrapper wrapper;
        bool all;
        bool heard;
    };
    const Case cases[] = {
        { "LV2, every parameter", Wrapper::wrapperType_LV2, true, true },
        { "LV2, one parameter", Wrapper::wrapperType_LV2, false, true },
        { "VST 2", Wrapper::wrapperType_VST, true, false },
        { "VST3", Wrapper::wrapperType_VST3, true, false },
        { "no wrapper", Wrapper::wrapperType_Undefined, true, false },
    };

    for (const auto& c : cases)
    {
        // JUCE reads this type when a processor is constructed, so it has to be set just before.
        // It is put back right after so that later processors do not inherit it.
        juce::AudioProcessor::setTypeOfNextNewPlugin (c.wrapper);
        SarovinAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (Wrapper::wrapperType_Undefined);

        // Moved off its default before the listener is attached, so the change itself is not
        // counted as an announcement.
        setParameter (processor, "Delay_1_Time", 640.0f);
        auto* delayTime = processor.getParameterState().getParameter ("Delay_1_Time");
        ChangeListener listener;
        processor.addListener (&listener);
        // An index of -1 announces all parameters, any other only the one at that index.
        processor.announceParameterValues (c.all ? -1 : delayTime->getParameterIndex());
        processor.removeListener (&listener);

        const int expectedCalls = ! c.heard ? 0 : c.all ? processor.getParameters().size() : 1;
        EXPECT_EQ (listener.calls, expectedCalls) << c.what;
        EXPECT_EQ ((int) listener.values.size(), expectedCalls) << c.what;

        // Both sides are normalised 0..1 values, not milliseconds or dB.
        for (const auto& [index, value] : listener.values)
            EXPECT_EQ (value, processor.getParameters()[index]->getValue()) << c.what << ", parameter " << index;

        if (c.heard)
        {
            EXPECT_EQ (listener.values.count (delayTime->getParameterIndex()), 1u) << c.what;
        }
    }
}

#if SAROVIN_TEST_MXCSR
TEST_F (ProcessorTest, DenormalsAreFlushedDuringABlockOnly)
{
    unsigned int insideBlock = 0;
    // Chain 1 is the one active on a fresh instance, so this module does run. It passes the signal
    // on unchanged and only notes the control register as it stands while a block is processed.
    processor.getChain (0).addModule (std::make_unique<FunctionModule> ([&] (float x) {
        insideBlock = _mm_getcsr();
        return x;
    }));

    // The host's own mode: neither flag, flush-to-zero alone, or both already set.
    const unsigned int hostMode = _mm_getcsr() & ~0x8040u;
    for (const unsigned int hostFlags : { 0u, 0x8000u, 0x8040u })
    {
        _mm_setcsr (hostMode | hostFlags);
        insideBlock = 0;
        render (processor, silence (16), 16);
        // Read at once, before other code can touch the register. The plain mode is then put back
        // so that the checks and the next pass run without the flags.
        const unsigned int after = _mm_getcsr();
        _mm_setcsr (hostMode);

        EXPECT_EQ (insideBlock & 0x8040u, 0x8040u) << hostFlags;
        // Compares the whole register, so rounding mode and status bits have to come back too, not
        // just the two flags.
        EXPECT_EQ (after, hostMode | hostFlags) << hostFlags;
    }
}
#endif

//==============================================================================
// Once no glide moves any more, a block that brings no change of parameter, tempo or modulation
// does not start the stages, nor the modulation's sources, nor tick unmodulated stages frame by
// frame. What follows must sound exactly as if they had been started in every block: a twin
// processor moves, before each block, a parameter that nothing hears (the rate of an LFO routed
// nowhere), so it starts them every time.
TEST (RestingStages, SoundAsStartedInEveryBlock)
{
    struct Case
    {
        const char* what;
        std::function<void (SarovinAudioProcessor&, FixedPlayHead&)> change;
        std::vector<std::pair<const char*, float>> modulation {}; // from the start
    };
    // Every kind of stage and source modulated, the delay's time glides for good, and a
    // modulated LFO's rate and a modulated macro.
    const std::vector<std::pair<const char*, float>> modulated {
        { "Matrix_LFO_1_to_Delay_1_Time", 40.0f },
        { "Matrix_LFO_2_to_Filter_Cut", 30.0f },
        { "Matrix_LFO_3_to_Pitch_Shifter_1_Pitch", 40.0f },
        { "Matrix_Macro_1_to_Gainer_1_Gain", 50.0f },
        { "Matrix_LFO_1_to_Panner_1_Pan", 30.0f },
        { "Matrix_LFO_2_to_LFO_3_Rate", 50.0f },
        { "Matrix_LFO_1_to_Macro_1_Offset", 40.0f },
        { "Matrix_LFO_3_to_Dry_Wet", 20.0f },
        { "LFO_1_Rate", 3.0f },
        { "LFO_3_Rate", 7.0f },
    };

    const Case cases[] = {
        { "a stage's parameter, which glides",
          [] (auto& p, auto&) { setParameter (p, "Pitch_Shifter_1_Mix", 40.0f); } },
        { "the filter's cutoff, which glides while the chain rests",
          [] (auto& p, auto&) { setParameter (p, "Filter_Cut", 2000.0f); } },
        { "the mix and the output gain, whose glides the processor runs",
          [] (auto& p, auto&) {
              setParameter (p, "Dry_Wet", 40.0f);
              setParameter (p, "Global_Gain", -6.0f);
          } },
        { "the tempo, under a synced delay", [] (auto&, auto& head) { head.bpm = 90.0; } },
        { "modulation switched on", [] (auto& p, auto&) { setParameter (p, "Matrix_LFO_1_to_Delay_1_Time", 40.0f); } },
        { "a chain switched in", [] (auto& p, auto&) { setParameter (p, "Chain_Bypass_1", 0.0f); } },
        { "modulated: a stage's parameter, which glides",
          [] (auto& p, auto&) { setParameter (p, "Pitch_Shifter_1_Mix", 40.0f); }, modulated },
        { "modulated: a source's parameter", [] (auto& p, auto&) { setParameter (p, "LFO_2_Rate", 5.0f); }, modulated },
        { "modulated: the tempo, under a synced delay", [] (auto&, auto& head) { head.bpm = 90.0; }, modulated },
        { "modulated: a modulation switched off",
          [] (auto& p, auto&) { setParameter (p, "Matrix_LFO_1_to_Delay_1_Time", 0.0f); }, modulated },
    };

    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        struct Twin
        {
            SarovinAudioProcessor processor;
            FixedPlayHead head;
        };
        Twin resting, started;
        for (auto* twin : { &resting, &started })
        {
            twin->head.bpm = 120.0;
            twin->processor.setPlayHead (&twin->head);
            twin->processor.prepareToPlay (rate, 64);
            setParameter (twin->processor, "Delay_1_Sync", 1.0f);
            setParameter (twin->processor, "Delay_1_Mix", 50.0f);
            setParameter (twin->processor, "Delay_1_Feed", 40.0f);
            for (auto [id, value] : c.modulation)
                setParameter (twin->processor, id, value);
        }

        juce::MidiBuffer midi;
        float lfoRate = 1.0f;
        int framesCompared = 0, firstDifference = -1;
        // Blocks of 64 until the glides have settled, some resting blocks of 1 (frame by frame),
        // then the change, and blocks of 1 and of 64 after it.
        const auto run = [&] (int blockSize) {
            juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
            for (int i = 0; i < blockSize; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    a.setSample (ch, i, noise (random));
            b.makeCopyOf (a);

            lfoRate = lfoRate == 1.0f ? 2.0f : 1.0f;
            setParameter (started.processor, "LFO_4_Rate", lfoRate);
            resting.processor.processBlock (a, midi);
            started.processor.processBlock (b, midi);

            for (int i = 0; i < blockSize; ++i, ++framesCompared)
                for (int ch = 0; ch < 2; ++ch)
                    if (firstDifference < 0 && a.getSample (ch, i) != b.getSample (ch, i))
                        firstDifference = framesCompared;
        };

        for (int block = 0; block < 8000 && ! resting.processor.didStagesRestInLastBlock(); ++block)
            run (64);
        ASSERT_TRUE (resting.processor.didStagesRestInLastBlock());
        EXPECT_FALSE (started.processor.didStagesRestInLastBlock());

        for (int block = 0; block < 200; ++block)
            run (1);

        for (auto* twin : { &resting, &started })
            c.change (twin->processor, twin->head);

        for (int block = 0; block < 3000; ++block)
            run (1);
        for (int block = 0; block < 100; ++block)
            run (64);

        EXPECT_EQ (firstDifference, -1) << "of " << framesCompared << " frames";
    }
}

//==============================================================================
// A modulated block runs its stages one after another over the block, reading the amounts the
// matrix kept for each frame; a block longer than the prepared size still runs frame by frame,
// every stage in turn within each frame. Both must give the same sound, whichever stages are
// modulated and whichever are not.
TEST (ModulatedBlocks, SoundAsTheFrameByFrameForm)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        std::vector<std::pair<const char*, float>> halfway {}; // set at the first block that starts past the middle
    };
    // Four LFOs that drive one another, each read both before and after its own tick in a frame.
    const std::vector<std::pair<const char*, float>> lfoRing {
        { "Matrix_LFO_1_to_LFO_1_Rate", 40.0f },
        { "Matrix_LFO_2_to_LFO_1_Wave", 40.0f },
        { "Matrix_LFO_3_to_LFO_2_Rate", 40.0f },
        { "Matrix_LFO_4_to_LFO_2_Wave", 40.0f },
        { "Matrix_LFO_1_to_LFO_3_Rate", 40.0f },
        { "Matrix_LFO_2_to_LFO_3_Wave", 40.0f },
        { "Matrix_LFO_3_to_LFO_4_Rate", 40.0f },
        { "Matrix_LFO_4_to_LFO_4_Wave", 60.0f },
        { "LFO_2_High_Rate_Enable", 1.0f },
        { "LFO_4_High_Rate_Enable", 1.0f },
        { "LFO_4_High_Rate", 300.0f },
        { "Matrix_LFO_4_to_Filter_Cut", 40.0f },
        { "Matrix_LFO_3_to_Panner_1_Pan", 50.0f },
    };

    const Case cases[] = {
        { "the pan alone", { { "Matrix_LFO_1_to_Panner_1_Pan", 60.0f }, { "LFO_1_Rate", 7.0f } } },
        { "the pan alone under the global scale",
          { { "Matrix_LFO_1_to_Panner_1_Pan", 60.0f },
            { "LFO_1_Rate", 7.0f },
            { "Modulations_Global_Scale", 70.0f } } },
        { "the pan from three sources, one inverted, at a scale",
          { { "Matrix_LFO_1_to_Panner_1_Pan", 40.0f },
            { "Matrix_LFO_2_to_Panner_1_Pan", -30.0f },
            { "Matrix_Macro_1_to_Panner_1_Pan", 20.0f },
            { "Matrix_Panner_1_Pan_Global_Scale", 70.0f },
            { "Macro_1_Offset", 50.0f },
            { "LFO_2_Rate", 3.0f } } },
        { "the mix alone, after an unmodulated filter",
          { { "Matrix_LFO_3_to_Dry_Wet", -40.0f }, { "LFO_3_Rate", 5.0f }, { "Dry_Wet", 60.0f } } },
        { "the cutoff of a band-pass and the mix",
          { { "Filter_Mode", 2.0f },
            { "Matrix_LFO_2_to_Filter_Cut", 50.0f },
            { "Matrix_LFO_3_to_Dry_Wet", -40.0f },
            { "LFO_3_Rate", 5.0f },
            { "Dry_Wet", 60.0f } } },
        { "a ping-pong delay in a second serial chain",
          { { "Chain_Bypass_1", 0.0f },
            { "Chain2_Serial_Mode", 1.0f },
            { "Delay_2_PingPong", 1.0f },
            { "Delay_2_Mix", 50.0f },
            { "Delay_2_Feed", 60.0f },
            { "Matrix_LFO_1_to_Delay_2_Time", 30.0f } } },
        { "a delay's time and mix",
          { { "Delay_1_Feed", 50.0f },
            { "Delay_1_Mix", 40.0f },
            { "Matrix_LFO_2_to_Delay_1_Time", 40.0f },
            { "Matrix_LFO_3_to_Delay_1_Mix", -30.0f } } },
        { "a synced delay's time",
          { { "Delay_1_Sync", 1.0f }, { "Delay_1_Mix", 50.0f }, { "Matrix_LFO_1_to_Delay_1_Time", 50.0f } } },
        // Below the top, the pitch shifter's mix holds while only its pitch is modulated, and
        // moves frame by frame under its own modulation.
        { "a pitch at a mix below the top",
          { { "Pitch_Shifter_1_Mix", 60.0f },
            { "Matrix_LFO_1_to_Pitch_Shifter_1_Pitch", 40.0f },
            { "LFO_1_Rate", 6.0f } } },
        { "a pitch and its mix",
          { { "Pitch_Shifter_1_Mix", 60.0f },
            { "Matrix_LFO_1_to_Pitch_Shifter_1_Pitch", 40.0f },
            { "Matrix_LFO_2_to_Pitch_Shifter_1_Mix", 50.0f },
            { "LFO_2_Rate", 9.0f } } },
        { "a pitch through a modulated LFO rate",
          { { "Matrix_LFO_4_to_LFO_1_Rate", 50.0f },
            { "LFO_4_High_Rate_Enable", 1.0f },
            { "Matrix_LFO_1_to_Pitch_Shifter_1_Pitch", 40.0f },
            { "Matrix_Macro_1_to_Gainer_1_Gain", 70.0f },
            { "Macro_1_Offset", 30.0f } } },
        { "an LFO's rate from two sources, one inverted, on the cutoff",
          { { "Matrix_LFO_2_to_LFO_1_Rate", 50.0f },
            { "Matrix_Macro_1_to_LFO_1_Rate", -30.0f },
            { "Macro_1_Offset", 40.0f },
            { "LFO_1_High_Rate_Enable", 1.0f },
            { "Matrix_LFO_1_to_Filter_Cut", 40.0f } } },
        { "two LFOs that drive each other, and the first its own rate, on the cutoff and the pan",
          { { "Matrix_LFO_1_to_LFO_1_Rate", 30.0f },
            { "Matrix_LFO_2_to_LFO_1_Wave", 40.0f },
            { "Matrix_LFO_1_to_LFO_2_Rate", 50.0f },
            { "Matrix_LFO_1_to_LFO_2_Wave", 60.0f },
            { "LFO_1_High_Rate_Enable", 1.0f },
            { "LFO_2_Rate", 9.0f },
            { "Matrix_LFO_1_to_Filter_Cut", 40.0f },
            { "Matrix_LFO_2_to_Panner_1_Pan", 50.0f } } },
        { "four LFOs in a ring of drives, on the cutoff and the pan", lfoRing },
        { "four LFOs in a ring of drives, one's rate and a depth between two moved halfway",
          lfoRing,
          { { "LFO_2_High_Rate", 500.0f }, { "Matrix_LFO_3_to_LFO_4_Rate", 70.0f } } },
        // Waves from set waves above the first, and the set waves and a wave's depth moved
        // halfway. The waves stay below the random ones, whose tables differ from one processor to
        // the next.
        { "four LFOs in a ring of drives, from set waves",
          [&] {
              auto settings = lfoRing;
              settings.insert (
                  settings.end(),
                  { { "LFO_1_Wave", 2.0f }, { "LFO_3_Wave", 1.0f }, { "Matrix_LFO_2_to_LFO_3_Wave", 70.0f } });
              return settings;
          }(),
          { { "LFO_1_Wave", 1.0f }, { "LFO_3_Wave", 0.0f }, { "Matrix_LFO_2_to_LFO_1_Wave", 50.0f } } },
        // 8 + 0.5 x 6.25 % x 16 = 8.5 semitones: the tie rounds to the even 8 in both forms.
        { "a pitch that a macro holds halfway between two semitones",
          { { "Pitch_Shifter_1_Pitch", 8.0f },
            { "Matrix_Macro_1_to_Pitch_Shifter_1_Pitch", 100.0f },
            { "Matrix_Pitch_Shifter_1_Pitch_Global_Scale", 6.25f },
            { "Macro_1_Offset", 50.0f } } },
    };

    std::mt19937 random (3);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    juce::AudioBuffer<float> input (2, 6000);
    for (int i = 0; i < input.getNumSamples(); ++i)
    {
        input.setSample (0, i, noise (random));
        input.setSample (1, i, 0.4f * std::sin ((float) i * 0.05f));
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto renderWith = [&] (int preparedSize, int blockSize) {
            SarovinAudioProcessor processor;
            // A block at another size first, as a host that changes its block size plays one: the
            // second preparation moves the matrix's rows after the first block took the depths.
            processor.prepareToPlay (rate, 32);
            for (const auto& [id, value] : c.settings)
                setParameter (processor, id, value);
            juce::AudioBuffer<float> silence (2, 32);
            silence.clear();
            juce::MidiBuffer noMidi;
            processor.processBlock (silence, noMidi);
            processor.prepareToPlay (rate, preparedSize);
            if (c.halfway.empty())
                return render (processor, input, blockSize);

            const int firstPart = (input.getNumSamples() / 2 + blockSize - 1) / blockSize * blockSize;
            juce::AudioBuffer<float> output (2, input.getNumSamples());
            const auto renderPart = [&] (int start, int length) {
                juce::AudioBuffer<float> part (2, length);
                for (int ch = 0; ch < 2; ++ch)
                    part.copyFrom (ch, 0, input, ch, start, length);
                const auto rendered = render (processor, part, blockSize);
                for (int ch = 0; ch < 2; ++ch)
                    output.copyFrom (ch, start, rendered, ch, 0, length);
            };
            renderPart (0, firstPart);
            for (const auto& [id, value] : c.halfway)
                setParameter (processor, id, value);
            renderPart (firstPart, input.getNumSamples() - firstPart);
            return output;
        };

        // Blocks of 305: nine runs of 32 frames and one of an odd 17 for the stages that work a
        // block out in runs; and blocks of 32, a single run each. (An unmodulated glide moves per
        // block, so each form is compared at its own block size.)
        for (const int blockSize : { 305, 32 })
        {
            SCOPED_TRACE (blockSize);
            const auto blockwise = renderWith (512, blockSize);
            const auto frameByFrame = renderWith (blockSize / 2, blockSize);

            float peak = 0.0f, difference = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                {
                    peak = std::max (peak, std::abs (frameByFrame.getSample (ch, i) - input.getSample (ch, i)));
                    difference = std::max (difference,
                                           std::abs (blockwise.getSample (ch, i) - frameByFrame.getSample (ch, i)));
                }

            EXPECT_GT (peak, 0.01f); // the effect is heard
            EXPECT_EQ (difference, 0.0f);
        }
    }
}

//==============================================================================
// In blocks of one frame each stage runs frame by frame, and a chain passes over the stages that
// leave a frame as it is (a gain or both sides of a pan at exactly 1); while nothing moves, a lone
// frame skips the block's set-up. Once the glides have settled, blocks of one frame must sound as
// longer blocks do, at every setting of those stages and of the mix, and after each change.
TEST (LoneFrames, SoundAsBlocksOnceSettled)
{
    struct Case
    {
        const char* what;
        const char* id;
        std::vector<float> values; // one after another
    };
    const Case cases[] = {
        { "the pan full left, then centred", "Panner_1_Pan", { 0.0f, 50.0f } },
        { "the pan towards the right, then centred", "Panner_1_Pan", { 80.0f, 50.0f } },
        { "a gain below unity, then at unity, then below it again", "Gainer_1_Gain", { -6.0f, 0.0f, -3.0f } },
        { "the output gain down, then up", "Global_Gain", { -6.0f, 3.0f } },
        { "the mix half wet, then dry", "Dry_Wet", { 40.0f, 0.0f } },
    };

    const auto input = stereoNoise (11, 2000);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (size_t last = 0; last < c.values.size(); ++last)
        {
            SCOPED_TRACE (c.values[last]);
            // Both alike in blocks through each value until nothing glides (the mix's glides take
            // a second or two to stand still), then apart.
            SarovinAudioProcessor lone, blocks;
            for (auto* processor : { &lone, &blocks })
                processor->prepareToPlay (rate, 64);

            for (size_t v = 0; v <= last; ++v)
            {
                for (auto* processor : { &lone, &blocks })
                    setParameter (*processor, c.id, c.values[v]);
                for (int run = 0; run < 60 || (run < 300 && ! blocks.didStagesRestInLastBlock()); ++run)
                    for (auto* processor : { &lone, &blocks })
                        render (*processor, input, 64);
                ASSERT_TRUE (blocks.didStagesRestInLastBlock());
            }

            const auto lonely = render (lone, input, 1);
            const auto blockwise = render (blocks, input, 64);
            float peak = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < input.getNumSamples(); ++i)
                    peak = std::max (peak, std::abs (lonely.getSample (ch, i) - blockwise.getSample (ch, i)));
            EXPECT_EQ (peak, 0.0f);
        }
    }
}

// After a lone frame in which nothing moved, the next ones skip even the set-up's checks while no
// change is counted. Each change must still be taken from the frame it comes before, as a frame
// that goes through every check takes it: a note-on, which the effect ignores, sends each frame
// of the second processor through them all.
TEST (LoneFrames, TakeEachChangeFromTheFrameItComesBefore)
{
    struct Case
    {
        const char* what;
        std::function<void (SarovinAudioProcessor&, FixedPlayHead&)> change;
    };
    const Case cases[] = {
        { "a stage's own parameter", [] (auto& p, auto&) { setParameter (p, "Filter_Cut", 2500.0f); } },
        { "the mix", [] (auto& p, auto&) { setParameter (p, "Dry_Wet", 60.0f); } },
        { "the output gain", [] (auto& p, auto&) { setParameter (p, "Global_Gain", -4.0f); } },
        { "a chain's switch", [] (auto& p, auto&) { setParameter (p, "Chain_Bypass_1", 0.0f); } },
        { "a modulation depth", [] (auto& p, auto&) { setParameter (p, "Matrix_LFO_1_to_Filter_Cut", 30.0f); } },
        { "the host's tempo, under a synced delay", [] (auto&, auto& head) { head.bpm = 93.0; } },
        { "a reset of the modules", [] (auto& p, auto&) { p.resetAllModules(); } },
    };

    const auto input = stereoNoise (5, 2000);

    juce::MidiBuffer none, noteOn;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SarovinAudioProcessor quiet, checked;
        FixedPlayHead heads[2];
        SarovinAudioProcessor* const both[] = { &quiet, &checked };
        for (int k = 0; k < 2; ++k)
        {
            heads[k].bpm = 120.0;
            both[k]->setPlayHead (&heads[k]);
            setParameter (*both[k], "Delay_1_Sync", 1.0f);
            both[k]->prepareToPlay (rate, 64);
        }

        // In blocks until nothing glides, then frame by frame, the change coming in a run of
        // quiet frames.
        for (int run = 0; run < 60 || (run < 300 && ! quiet.didStagesRestInLastBlock()); ++run)
            for (auto* processor : both)
                render (*processor, input, 64);
        ASSERT_TRUE (quiet.didStagesRestInLastBlock());

        juce::AudioBuffer<float> outputs[] = { input, input };
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            for (int k = 0; k < 2; ++k)
            {
                if (i == 300)
                    c.change (*both[k], heads[k]);

                float* frame[] = { outputs[k].getWritePointer (0, i), outputs[k].getWritePointer (1, i) };
                juce::AudioBuffer<float> block (frame, 2, 1);
                auto midi = k == 0 ? none : noteOn;
                both[k]->processBlock (block, midi);
            }
        }

        float peak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                peak = std::max (peak, std::abs (outputs[0].getSample (ch, i) - outputs[1].getSample (ch, i)));
        EXPECT_EQ (peak, 0.0f);
    }
}
