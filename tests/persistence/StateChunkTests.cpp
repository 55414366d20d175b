#include "helpers/Measure.h"
#include "helpers/PresetFolderTest.h"
#include "helpers/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_helpers;

namespace
{
juce::MemoryBlock chunkOf (juce::AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}

void restore (juce::AudioProcessor& processor, const juce::MemoryBlock& chunk)
{
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

/** The chunk with the text cut after length bytes, its envelope telling that length. */
juce::MemoryBlock truncated (const juce::MemoryBlock& chunk, int length)
{
    juce::MemoryBlock cut (chunk.getData(), (size_t) 8 + (size_t) length);
    const auto storedLength = (juce::uint32) length;
    cut.copyFrom (&storedLength, 4, 4);
    return cut;
}

juce::MemoryBlock withByteAt (juce::MemoryBlock chunk, size_t position, char byte)
{
    static_cast<char*> (chunk.getData())[position] = byte;
    return chunk;
}
} // namespace

TEST (StateChunk, EnvelopeIsTheBinaryXmlLayoutByteForByte)
{
    SarovinAudioProcessor processor;
    const auto chunk = chunkOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (chunk.getData());

    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u); // "VC2!"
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
    struct Case
    {
        const char* what;
        std::function<void (SarovinAudioProcessor&)> setUp;
        int mappings;
    };
    const Case cases[] = {
        { "every parameter at random, a mapping and a name",
          [] (SarovinAudioProcessor& p) {
              juce::Random random (3);
              for (auto* parameter : p.getParameters())
                  parameter->setValueNotifyingHost (random.nextFloat());

              juce::MidiBuffer midi;
              midi.addEvent (juce::MidiMessage::controllerEvent (1, 74, 0), 0);
              p.getMidiMap().processMidi (midi);
              p.getMidiMap().assignLastController ("Filter_Cut");
              p.getPresets().getInfo().setName ("Dark Room");
          },
          1 },
        { "dry-wet, serial mode and a name",
          [] (SarovinAudioProcessor& p) {
              setParameter (p, "Dry_Wet", 37.5f);
              setParameter (p, "Chain2_Serial_Mode", 1.0f);
              p.getPresets().getInfo().setName ("Wide Echo");
          },
          0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SarovinAudioProcessor source;
        c.setUp (source);
        const auto chunk = chunkOf (source);

        SarovinAudioProcessor restored;
        restore (restored, chunk);

        ASSERT_EQ (restored.getParameters().size(), 330);
        for (int i = 0; i < 330; ++i)
            EXPECT_EQ (restored.getParameters()[i]->getValue(), source.getParameters()[i]->getValue()) << i;

        EXPECT_EQ (restored.getMidiMap().getMap().getNumChildren(), c.mappings);
        EXPECT_TRUE (restored.getMidiMap().getMap().isEquivalentTo (source.getMidiMap().getMap()));
        EXPECT_EQ (restored.getPresets().getInfo().getName(), source.getPresets().getInfo().getName());
        EXPECT_EQ (chunkOf (restored), chunk);
    }
}

TEST (StateChunk, ChunksFromElsewhereSetWhatTheyHoldAndKeepTheMapAndTheName)
{
    // A chunk without map or name keeps them; a parameter it lacks returns to its default, one
    // this build lacks is ignored, and the root's name does not matter.
    struct Value
    {
        const char* id;
        float value;
    };
    struct Case
    {
        const char* what;
        const char* root;
        std::vector<Value> written, expected;
    };
    const Case cases[] = {
        { "a partial chunk",
          "Sarovin",
          { { "Filter_Cut", 500.0f }, { "Not_In_This_Build", 1.0f } },
          { { "Filter_Cut", 500.0f },
            { "Delay_2_Time", 120.0f },
            { "Dry_Wet", 100.0f },
            { "Chain_Bypass_1", 0.0f } } }, // the object's default, not the instance's start
        { "another root",
          "Other",
          { { "Global_Gain", -3.0f } },
          { { "Global_Gain", -3.0f }, { "Delay_2_Time", 120.0f }, { "Dry_Wet", 100.0f } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SarovinAudioProcessor processor;
        processor.getMidiMap().assignLastController ("Delay_1_Mix");
        processor.getPresets().getInfo().setName ("Kept");
        setParameter (processor, "Delay_2_Time", 700.0f);
        setParameter (processor, "Dry_Wet", 20.0f);

        juce::XmlElement state (c.root);
        for (auto& v : c.written)
        {
            auto* param = state.createNewChildElement ("PARAM");
            param->setAttribute ("id", v.id);
            param->setAttribute ("value", v.value);
        }

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (state, chunk);
        restore (processor, chunk);

        for (auto& v : c.expected)
            EXPECT_FLOAT_EQ (getParameter (processor, v.id), v.value) << v.id;
        EXPECT_EQ (processor.getMidiMap().getMap().getNumChildren(), 1);
        EXPECT_EQ (processor.getPresets().getInfo().getName(), "Kept");
    }
}

TEST (StateChunk, RestoringDoesNotResetTheModules)
{
    SarovinAudioProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    setParameter (processor, "Pitch_Shifter_1_Mix", 0.0f);
    setParameter (processor, "Delay_1_Mix", 100.0f);
    setParameter (processor, "Delay_1_Time", 100.0f);
    render (processor, silence (8192), 512); // glides settle

    const auto chunk = chunkOf (processor);
    render (processor, impulse (512, 0), 512);
    restore (processor, chunk);

    const auto out = render (processor, silence (8192), 512);
    EXPECT_GT (out.getMagnitude (0, 1000, 7000), 0.1f); // the echo still comes back
}

TEST (StateChunk, DamagedChunksChangeNothing)
{
    SarovinAudioProcessor processor;
    setParameter (processor, "Delay_1_Feed", 42.0f);
    const auto chunk = chunkOf (processor);
    setParameter (processor, "Delay_1_Feed", 7.0f);

    const unsigned char oneByteOfText[] = { 'V', 'C', '2', '!', 1, 0, 0, 0, 'x' };

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
    };
    const Case cases[] = {
        { "text cut after 9 bytes", truncated (chunk, 9) },
        { "text cut after 200 bytes", truncated (chunk, 200) },
        { "text cut after 4000 bytes", truncated (chunk, 4000) },
        { "malformed UTF-8 at the end", withByteAt (chunk, chunk.getSize() - 3, '\xff') },
        { "malformed UTF-8 in the middle", withByteAt (chunk, chunk.getSize() / 2, '\xff') },
        { "one byte that is not XML", juce::MemoryBlock (oneByteOfText, sizeof (oneByteOfText)) },
        { "the magic number alone", juce::MemoryBlock (oneByteOfText, 4) },
        { "no data", juce::MemoryBlock() },
    };

    for (auto& c : cases)
    {
        restore (processor, c.bytes);
        EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Feed"), 7.0f) << c.what;
    }

    restore (processor, chunk);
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
                restore (processor, chunk);

            const auto where = juce::String (text) + (fromPreset ? " in a preset" : " in a chunk");
            EXPECT_FLOAT_EQ (getParameter (processor, "Dry_Wet"), 100.0f) << where; // the defaults
            EXPECT_FLOAT_EQ (getParameter (processor, "Filter_Cut"), 11000.0f) << where;
            EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Feed"), 0.0f) << where;
            EXPECT_FLOAT_EQ (getParameter (processor, "Delay_1_Time"), 300.0f) << where;

            const auto out = render (processor, impulse (4096, 0), 256);
            EXPECT_TRUE (allFinite (out)) << where;
        }
    }
}

TEST_F (PresetFolderTest, ARestoredProjectStepsOnFromItsOwnPreset)
{
    namespace presets = crv::presets;
    presets::createPresetFolders();
    const auto folder = presets::getPresetsFolder();
    for (auto* name : { "a", "b", "c" })
        savePresetWith (folder.getChildFile (juce::String (name) + ".svp"), "Delay_1_Mix", 10.0f);
    savePresetWith (folder.getParentDirectory().getChildFile ("outside.svp"), "Delay_1_Mix", 10.0f);

    struct Case
    {
        const char* storedName;
        juce::File current;
    };
    for (auto c : { Case { "b", folder.getChildFile ("b.svp") }, Case { "Gone", {} }, Case { "../outside", {} } })
    {
        SarovinAudioProcessor project;
        project.getPresets().getInfo().setName (c.storedName);
        const auto chunk = chunkOf (project);

        SarovinAudioProcessor restored;
        ASSERT_TRUE (restored.getPresets().recallFromBrowser (folder.getChildFile ("a.svp"), true).wasOk());
        restore (restored, chunk);

        EXPECT_EQ (restored.getPresets().getInfo().getName(), c.storedName);
        EXPECT_EQ (restored.getPresets().getInfo().getFile(), c.current) << c.storedName;

        restored.getPresets().step (true); // from b to c; without a file, to the folder's first
        EXPECT_EQ (restored.getPresets().getInfo().getName(), c.current == juce::File() ? "a" : "c") << c.storedName;
    }
}

TEST_F (PresetFolderTest, ChunksAndPresetsListTheParametersInCreationOrder)
{
    SarovinAudioProcessor processor;
    juce::StringArray created;
    for (auto* parameter : processor.getParameters())
        created.add (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID);

    const auto storedOrder = [] (const juce::XmlElement& xml) {
        juce::StringArray ids;
        for (auto* child : xml.getChildWithTagNameIterator ("PARAM"))
            ids.add (child->getStringAttribute ("id"));
        return ids;
    };

    const auto chunk = chunkOf (processor);
    const auto fromChunk = crv::StateChunk::readXml (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (fromChunk, nullptr);
    EXPECT_EQ (storedOrder (*fromChunk), created);

    const auto preset = processor.getPresets().saveAs (crv::presets::getPresetsFolder().getChildFile ("Ordered"));
    const auto fromPreset = juce::parseXML (preset);
    ASSERT_NE (fromPreset, nullptr);
    EXPECT_EQ (storedOrder (*fromPreset), created);
}
