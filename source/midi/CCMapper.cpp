#include "CCMapper.h"

namespace crv
{

const juce::Identifier CCMapper::mapType { "Sarovin_MIDI_MAP" };
const juce::Identifier CCMapper::ccProperty { "cc" };

namespace
{
constexpr int allNotesOff = 123;
}

CCMapper::CCMapper (juce::AudioProcessorValueTreeState& parameterState) : parameters (parameterState) {}

void CCMapper::processMidi (const juce::MidiBuffer& midi)
{
    // Filled at the first controller: most blocks carry none.
    std::array<int, 128> latest;
    bool anyController = false;

    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        if (metadata.numBytes < 3 || (data[0] & 0xf0) != 0xb0)
            continue;

        const int c = data[1];
        if (c > 127 || c == allNotesOff)
            continue;

        if (! anyController)
            latest.fill (-1);
        anyController = true;

        lastController.store (c, std::memory_order_relaxed);
        latest[(size_t) c] = data[2];
    }

    if (! anyController)
        return;

    const juce::SpinLock::ScopedTryLockType lock (mappingsLock);
    if (! lock.isLocked() || mappings.empty())
        return;

    for (int c = 0; c < 128; ++c)
        if (latest[(size_t) c] != -1)
            apply (c, latest[(size_t) c]);
}

void CCMapper::applyController (int c, int value)
{
    const juce::SpinLock::ScopedLockType lock (mappingsLock);
    apply (c, value);
}

void CCMapper::apply (int c, int value) const
{
    const float x = (float) value * 0.007874016f; // 1/127

    for (const auto& m : mappings)
    {
        if (m.controller != c)
            continue;

        m.parameter->beginChangeGesture();
        m.parameter->setValueNotifyingHost (x);
        m.parameter->endChangeGesture();
    }
}

void CCMapper::rebuildMappings()
{
    std::vector<Mapping> fresh;
    fresh.reserve ((size_t) map.getNumChildren());

    // Entries naming no parameter of this build (a hand-edited file, another build's chunk)
    // stay in the map but drive nothing.
    for (const auto& child : map)
        if (auto* parameter = parameters.getParameter (child.getType().toString()))
            fresh.push_back ({ (int) child.getProperty (ccProperty, -1), parameter });

    {
        const juce::SpinLock::ScopedLockType lock (mappingsLock);
        std::swap (mappings, fresh);
    }
}

void CCMapper::assignLastController (const juce::String& parameterID)
{
    if (parameterID.isEmpty())
        return;

    map.getOrCreateChildWithName (juce::Identifier (parameterID), nullptr)
        .setProperty (ccProperty, lastController.load(), nullptr);
    rebuildMappings();
}

void CCMapper::clearMapping (const juce::String& parameterID)
{
    if (parameterID.isEmpty())
        return;

    const auto child = map.getChildWithName (juce::Identifier (parameterID));
    if (! child.isValid())
        return;

    map.removeChild (child, nullptr);
    rebuildMappings();
}

void CCMapper::clearMap()
{
    map.removeAllChildren (nullptr);
    rebuildMappings();
}

bool CCMapper::loadMap (const juce::XmlElement& xml)
{
    if (! xml.hasTagName (mapType.toString()))
        return false;

    auto loaded = juce::ValueTree::fromXml (xml);
    if (! loaded.isValid())
        return false;

    map = loaded;
    rebuildMappings();
    return true;
}

} // namespace crv
