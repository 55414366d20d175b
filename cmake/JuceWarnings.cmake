# JUCE's own code is the library's business: its module sources compile without warnings and its
# headers count as system headers, so that the build log shows what the project's code says
# (built with JUCE's recommended warnings, -Wall -Wextra and more).

file(GLOB sarovinJuceModuleSources "${JUCE_MODULES_DIR}/*/juce_*.cpp")
set_source_files_properties(${sarovinJuceModuleSources} PROPERTIES COMPILE_OPTIONS -w)

# A folder given both as -I and -isystem is searched as a system folder.
target_include_directories(Sarovin SYSTEM PUBLIC "${JUCE_MODULES_DIR}")

# The LV2 headers that JUCE brings are system headers too (JUCE marks its VST3 ones so itself).
set(sarovinLv2Sdk "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK")
target_include_directories(Sarovin SYSTEM PUBLIC "${sarovinLv2Sdk}" "${sarovinLv2Sdk}/lv2")
