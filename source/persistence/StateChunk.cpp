#include "StateChunk.h"

#include "ExternalText.h"
#include "ParameterTree.h"
#include "PresetLibrary.h"
#include "XmlText.h"

namespace crv
{

namespace
{
constexpr juce::uint32 envelopeMagic = 0x21324356; // "VC2!" read as a little-endian number
constexpr int lengthOffset = 4; // the text's length follows the magic number
constexpr int envelopeHeaderSize = 8; // the magic number and the length

const juce::String presetMetadataTag = "Preset_Metadata";
const juce::String presetNameAttribute = "Preset_Name";
} // namespace

StateChunk::StateChunk (juce::AudioProcessorValueTreeState& parameterState, PresetInfo& presetInfo,
                        const juce::Identifier& mapTag)
    : parameters (parameterState), info (presetInfo), midiMapTag (mapTag)
{}

void StateChunk::write (std::unique_ptr<juce::XmlElement> midiMap, juce::MemoryBlock& destination) const
{
    // copyState flushes parameter values that the tree has not taken over yet.
    auto xml = parameterTree::copyInCreationOrder (parameters).createXml();

    if (midiMap != nullptr)
        xml->addChildElement (midiMap.release());

    auto* metadata = xml->createNewChildElement (presetMetadataTag);
    metadata->setAttribute (presetNameAttribute, info.getName());

    writeXml (*xml, destination);
}

bool StateChunk::restore (const void* data, int sizeInBytes,
                          const std::function<void (const juce::XmlElement&)>& loadMidiMap)
{
    auto xml = readXml (data, sizeInBytes);

    if (xml == nullptr)
        return false;

    if (auto* map = xml->getChildByName (midiMapTag.toString()))
    {
        loadMidiMap (*map);
        xml->removeChildElement (map, true);
    }

    if (auto* metadata = xml->getChildByName (presetMetadataTag))
    {
        info.setName (metadata->getStringAttribute (presetNameAttribute));
        xml->removeChildElement (metadata, true);
    }

    // The arrows step on from the preset of the restored name, when the presets folder holds it
    // (a name that leads out of the folder does not count).
    const auto named = presets::getPresetsFolder().getChildFile (info.getName() + "."
                                                                 + presets::getPresetFileExtension());
    info.setFile (named.existsAsFile() && named.getParentDirectory() == presets::getPresetsFolder() ? named
                                                                                                    : juce::File());

    parameters.state = parameterTree::fromXml (*xml);
    return true;
}

void StateChunk::writeXml (const juce::XmlElement& xml, juce::MemoryBlock& destination)
{
    const auto text = xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto length = (juce::uint32) text.getNumBytesAsUTF8();

    destination.reset();
    juce::MemoryOutputStream out (destination, false);
    out.writeInt ((int) envelopeMagic);
    out.writeInt ((int) length);
    out.write (text.toRawUTF8(), length);
    out.writeByte (0);
}

std::unique_ptr<juce::XmlElement> StateChunk::readXml (const void* data, int sizeInBytes)
{
    // The envelope as the class library reads it; the text must also be a whole document.
    if (data == nullptr || sizeInBytes <= envelopeHeaderSize)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != envelopeMagic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + lengthOffset);
    if (length <= 0)
        return nullptr;

    // Text that is not UTF-8 is not an XML document (and the class library's strings would read
    // past the end of it).
    const auto* text = bytes + envelopeHeaderSize;
    const int available = juce::jmin (length, sizeInBytes - envelopeHeaderSize);
    if (! externalText::isUtf8 (text, (size_t) available))
        return nullptr;

    return xmlText::parseComplete (externalText::fromBytes (text, (size_t) available));
}

} // namespace crv
