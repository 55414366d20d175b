#include "helpers/Measure.h"
#include "helpers/ProcessorHarness.h"

#include <gtest/gtest.h>

using namespace testing_helpers;

namespace
{
juce::MemoryBlock chunkOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}
} // namespace

TEST (StateChunk, EnvelopeIsTheBinaryXmlLayoutByteForByte)
{
    SarovinAudioProcessor processor;
    const auto chunk = chunkOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);   // "VC2!"
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    ASSERT_EQ (length, chunk.getSize() - 9);
    EXPECT_EQ (bytes[chunk.getSize() - 1], 0);

    const juce::String text = juce::String::fromUTF8 ((const char*) bytes + 8, (int) length);
    EXPECT_TRUE (text.startsWith ("<Sarovin>")) << text.substring (0, 40);
    EXPECT_FALSE (text.containsChar ('\n'));
    EXPECT_TRUE (text.endsWith ("<Sarovin_MIDI_MAP/><Preset_Metadata Preset_Name=\"INIT\"/></Sarovin>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"Dry_Wet\" value=\"100.0\"/>"));
}

TEST (StateChunk, RoundTripsEveryParameterTheMapAndTheName)
{
    SarovinAudioProcessor source;
    juce::Random random (3);
    for (auto* p : source.getParameters())
        p->setValueNotifyingHost (random.nextFloat());

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 0), 0);
    source.getMidiMap().processMidi (midi);
    source.getMidiMap().assignLastController ("Filter_Cut");
    source.getPresets().getInfo().setName ("Dark Room");

    SarovinAudioProcessor restored;
    const auto chunk = chunkOf (source);
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());

    ASSERT_EQ (restored.getParameters().size(), 330);
    for (int i = 0; i < 330; ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), source.getParameters()[i]->getValue()) << i;

    EXPECT_EQ ((int) restored.getMidiMap().getMap().getChildWithName ("Filter_Cut")["cc"], 74);
    EXPECT_EQ (restored.getPresets().getInfo().getName(), "Dark Room");
    EXPECT_EQ (chunkOf (restored), chunk);
}

TEST (StateChunk, ChunksWithoutMapOrNameKeepThemAndMissingParametersReturnToDefaults)
{
    SarovinAudioProcessor processor;
    processor.getMidiMap().assignLastController ("Delay_1_Mix");
    processor.getPresets().getInfo().setName ("Kept");
    setParameter (processor, "Delay_2_Time", 700.0f);

    juce::XmlElement partial ("Sarovin");
    auto* param = partial.createNewChildElement ("PARAM");
    param->setAttribute ("id", "Filter_Cut");
    param->setAttribute ("value", 500.0);
    auto* unknown = partial.createNewChildElement ("PARAM");
    unknown->setAttribute ("id", "Not_In_This_Build");
    unknown->setAttribute ("value", 1.0);

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (partial, chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Cut"), 500.0f);
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_2_Time"), 120.0f);     // its default
    EXPECT_FLOAT_EQ (getParameter (processor, "Chain_Bypass_1"), 0.0f);     // the object's default
    EXPECT_EQ (processor.getMidiMap().getMap().getNumChildren(), 1);
    EXPECT_EQ (processor.getPresets().getInfo().getName(), "Kept");
}

TEST (StateChunk, RestoringDoesNotResetTheModules)
{
    SarovinAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    setParameter (processor, "Pitch_Shifter_1_Mix", 0.0f);
    setParameter (processor, "Delay_1_Mix", 100.0f);
    setParameter (processor, "Delay_1_Time", 100.0f);
    render (processor, silence (8192), 512);   // glides settle

    const auto chunk = chunkOf (processor);
    render (processor, impulse (512, 0), 512);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    const auto out = render (processor, silence (8192), 512);
    EXPECT_GT (out.getMagnitude (0, 1000, 7000), 0.1f);   // the echo still comes back
}

TEST (StateChunk, TruncatedOrBrokenTextChangesNothing)
{
    SarovinAudioProcessor processor;
    setParameter (processor, "Delay_1_Feed", 42.0f);
    const auto chunk = chunkOf (processor);
    setParameter (processor, "Delay_1_Feed", 7.0f);

    // The envelope says the text is shorter: the document stops mid-way.
    for (auto cut : { 9, 200, 4000 })
    {
        juce::MemoryBlock truncated (chunk.getData(), (size_t) 8 + (size_t) cut);
        const auto length = (juce::uint32) cut;
        truncated.copyFrom (&length, 4, 4);
        processor.setStateInformation (truncated.getData(), (int) truncated.getSize());
        EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Feed"), 7.0f) << cut;
    }

    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Feed"), 42.0f);
}

TEST (StateChunk, ValuesThatAreNotFiniteNumbersGiveTheDefaultInChunksAndPresets)
{
    for (const auto* text : { "nan", "-nan", "inf", "-inf", "1e999" })
    {
        juce::XmlElement state ("Sarovin");
        for (const auto* id : { "Dry_Wet", "Filter_Cut", "Delay_1_Feed" })
        {
            auto* param = state.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", text);
        }
        auto* kept = state.createNewChildElement ("PARAM");
        kept->setAttribute ("id", "Delay_1_Time");
        kept->setAttribute ("value", 300.0);

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (state, chunk);
        const juce::TemporaryFile preset (".svp");
        preset.getFile().replaceWithText (state.toString());

        for (const bool fromPreset : { false, true })
        {
            SarovinAudioProcessor processor;
            processor.prepareToPlay (44100.0, 256);
            setParameter (processor, "Dry_Wet", 30.0f);

            if (fromPreset)
                ASSERT_TRUE (processor.getPresets().loadFile (preset.getFile(), false).wasOk());
            else
                processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

            const auto where = juce::String (text) + (fromPreset ? " in a preset" : " in a chunk");
            EXPECT_FLOAT_EQ (getParameter (processor, "Dry_Wet"), 100.0f) << where;      // the defaults
            EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Cut"), 11000.0f) << where;
            EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Feed"), 0.0f) << where;
            EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), 300.0f) << where;

            const auto out = render (processor, impulse (4096, 0), 256);
            EXPECT_TRUE (allFinite (out)) << where;
        }
    }
}

TEST (StateChunk, TextThatIsNotUtf8ChangesNothing)
{
    SarovinAudioProcessor processor;
    setParameter (processor, "Delay_1_Feed", 42.0f);
    auto chunk = chunkOf (processor);
    setParameter (processor, "Delay_1_Feed", 7.0f);

    // A malformed sequence at the end of the text, and one in the middle.
    for (const auto position : { chunk.getSize() - 3, chunk.getSize() / 2 })
    {
        auto damaged = chunk;
        static_cast<char*> (damaged.getData())[position] = '\xff';
        processor.setStateInformation (damaged.getData(), (int) damaged.getSize());
        EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Feed"), 7.0f) << position;
    }
}
