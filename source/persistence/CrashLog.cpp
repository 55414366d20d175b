#include "CrashLog.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace crv::crashLog
{

namespace
{
const juce::String folderName = "Corvalis Omber";
const juce::String fileName = juce::String ("Sarovin") + "Log.txt";
const juce::String welcome = "Corvalis Omber Sarovin";
const juce::String versionLine = "Sarovin v " JucePlugin_VersionString;
} // namespace

std::unique_ptr<juce::FileLogger> open()
{
    return std::unique_ptr<juce::FileLogger> (
        juce::FileLogger::createDefaultAppLogger (folderName, fileName, welcome, 128 * 1024));
}

void writeSystemReport (juce::FileLogger& logger)
{
    logger.logMessage (versionLine);
    logger.logMessage (juce::PluginHostType().getHostDescription());
    logger.logMessage (juce::SystemStats::getOperatingSystemName());
    logger.logMessage ("CPU : " + juce::String (juce::SystemStats::getNumCpus()) + " x "
                       + juce::String (juce::SystemStats::getCpuSpeedInMegahertz()) + " MHz");
    logger.logMessage ("Memory : " + juce::String (juce::SystemStats::getMemorySizeInMegabytes()) + " MB");
}

void crashHandler (void*)
{
    if (auto logger = open())
    {
        logger->logMessage (juce::SystemStats::getStackBacktrace());
        writeSystemReport (*logger);
    }
}

juce::String openCrashLog()
{
    auto logger = open();
    if (logger == nullptr)
        return {};

    writeSystemReport (*logger);
    return logger->getLogFile().getFullPathName();
}

} // namespace crv::crashLog
