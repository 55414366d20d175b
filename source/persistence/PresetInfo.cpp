#include "PresetInfo.h"

#include "PresetLibrary.h"

namespace crv
{

PresetInfo::PresetInfo() { presets::getMidiPresetsFolder().createDirectory(); }

void PresetInfo::takeFile (const juce::File& presetFile)
{
    name = presetFile.getFileNameWithoutExtension();
    file = presetFile;
}

} // namespace crv
