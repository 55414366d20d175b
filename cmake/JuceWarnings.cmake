# JUCE's own code is the library's business: its module sources compile without warnings and its
# headers count as system headers, so that the build log shows what the project's code says
# (built with JUCE's recommended warnings, -Wall -Wextra and more).

file(GLOB sarovinJuceModuleSources "${JUCE_MODULES_DIR}/*/juce_*.cpp")
set(sarovinJuceModuleOptions -w)
if(SAROVIN_FUZZ)
    # A fuzzing tree keeps the edge coverage of JUCE's code but not its comparison tracing: the
    # library's string and XML handling would otherwise spend most of a recall's time reporting
    # its comparisons, while the mutations those reports guide are aimed at our own code.
    list(APPEND sarovinJuceModuleOptions -fno-sanitize-coverage=trace-cmp)
endif()
set_source_files_properties(${sarovinJuceModuleSources} PROPERTIES COMPILE_OPTIONS "${sarovinJuceModuleOptions}")

# A folder given both as -I and -isystem is searched as a system folder.
target_include_directories(Sarovin SYSTEM PUBLIC "${JUCE_MODULES_DIR}")

# The LV2 headers that JUCE brings are system headers too (JUCE marks its VST3 ones so itself).
set(sarovinLv2Sdk "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/LV2_SDK")
target_include_directories(Sarovin SYSTEM PUBLIC "${sarovinLv2Sdk}" "${sarovinLv2Sdk}/lv2")
