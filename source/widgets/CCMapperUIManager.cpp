#include "CCMapperUIManager.h"

#include "persistence/XmlText.h"

namespace crv
{

CCMapperUIManager::CCMapperUIManager (CCMapper& ccMapper) : mapper (ccMapper) {}

void CCMapperUIManager::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* target = dynamic_cast<MIDITarget*> (source);
    if (target == nullptr)
        return;

    if (target->assignRequested)
    {
        target->assignRequested = false;
        mapper.assignLastController (target->parameterID);
        showMappings();
    }
    else if (target->clearRequested)
    {
        target->clearRequested = false;
        mapper.clearMapping (target->parameterID);
        showMappings();
    }
}

void CCMapperUIManager::track (MIDITarget& target)
{
    target.addChangeListener (this);
    targets.emplace_back (&target);
}

void CCMapperUIManager::showMappings()
{
    const auto& map = mapper.getMap();

    for (auto& reference : targets)
    {
        if (auto* target = reference.get())
        {
            if (target->parameterID.isEmpty())
                continue;

            const auto mapping = map.getChildWithName (target->parameterID);
            target->showMappedController (mapping.isValid() ? (int) mapping[CCMapper::ccProperty] : -1);
        }
    }
}

bool CCMapperUIManager::loadMapFrom (const juce::File& file)
{
    const auto xml = xmlText::parseCompleteFile (file);
    return xml != nullptr && mapper.loadMap (*xml);
}

bool CCMapperUIManager::saveMapTo (const juce::File& file) const
{
    const auto xml = mapper.createXml();
    return xml != nullptr && xml->writeTo (mapFileFor (file));
}

juce::File CCMapperUIManager::mapFileFor (const juce::File& chosen)
{
    if (chosen.hasFileExtension (getMapFileExtension()))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + "." + getMapFileExtension());
}

void CCMapperUIManager::clearMap() { mapper.clearMap(); }

void CCMapperUIManager::loadMapFromFile()
{
    chooser = std::make_unique<juce::FileChooser> ("LOAD MIDI MAP",
                                                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*." + getMapFileExtension());
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this] (const juce::FileChooser& fc) {
                              if (fc.getResult() != juce::File())
                                  loadMapFrom (fc.getResult());
                          });
}

void CCMapperUIManager::saveMapToFile()
{
    chooser = std::make_unique<juce::FileChooser> ("SAVE MIDI MAP",
                                                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*." + getMapFileExtension());
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [this] (const juce::FileChooser& fc) {
                              if (fc.getResult() != juce::File())
                                  saveMapTo (fc.getResult());
                          });
}

} // namespace crv
