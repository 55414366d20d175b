# The plug-in target and the figures a host reads from it. All plug-in code compiles once into
# the shared-code library "Sarovin"; the formats, tools and tests link it.

set(SAROVIN_LV2_URI "http://corvalis-omber.com/plugins/sarovin")

# VST 2.4 and VST3 on every platform; LV2 and the Standalone program (with JACK) on Linux only.
set(SAROVIN_FORMATS VST VST3)
if(NOT WIN32)
    list(APPEND SAROVIN_FORMATS LV2 Standalone)
endif()

juce_add_plugin(Sarovin
    PRODUCT_NAME "Sarovin"
    PLUGIN_NAME "Sarovin"
    COMPANY_NAME "Corvalis_Omber"
    COMPANY_WEBSITE "http://corvalis-omber.com"
    DESCRIPTION "Stereo pitch, delay and filter effect"
    VERSION ${PROJECT_VERSION}
    PLUGIN_MANUFACTURER_CODE Crvo
    PLUGIN_CODE Srvn
    FORMATS ${SAROVIN_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST2_CATEGORY kPlugCategEffect
    VST3_CATEGORIES Fx Delay Pitch Shift
    LV2URI "${SAROVIN_LV2_URI}"
    COPY_PLUGIN_AFTER_BUILD FALSE)

# Debian's JUCE falls back to the bare plug-in name as LV2 URI unless the macro is set directly.
target_compile_definitions(Sarovin PUBLIC
    JucePlugin_LV2URI="${SAROVIN_LV2_URI}"
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0)

# JACK serves the Standalone program; plug-in hosting serves the host tests, which load the built
# binaries on the build machine.
if(NOT WIN32)
    target_compile_definitions(Sarovin PUBLIC
        JUCE_JACK=1
        JUCE_PLUGINHOST_VST=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LV2=1)
endif()

target_link_libraries(Sarovin
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Hosts name a VST 2 plug-in after its file: Sarovin.so or Sarovin.dll, not libSarovin.so.
set_target_properties(Sarovin_VST PROPERTIES PREFIX "")

# The VST 2 entry point: JUCE's own entry is renamed so that ours can wrap it and answer the
# host's version and capability queries with the plug-in's figures. The binary exports nothing else:
# on Linux through the export map; on Windows ours is the one function marked for export, since
# JUCE's wrapper, which marks its entry __declspec (dllexport), is compiled with that mark emptied.
target_compile_definitions(Sarovin_VST PRIVATE VSTPluginMain=juceVstPluginMain)
target_sources(Sarovin_VST PRIVATE ${CMAKE_SOURCE_DIR}/source/processor/VstEntryPoint.cpp)
if(WIN32)
    set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST2.cpp"
        PROPERTIES COMPILE_DEFINITIONS "dllexport=")
else()
    target_link_options(Sarovin_VST PRIVATE
        "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/vst-exports.map")
    set_property(TARGET Sarovin_VST APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/vst-exports.map")
endif()

if(NOT TARGET Sarovin_LV2)
    return()
endif()

# The LV2 binary, too, carries the plug-in's name: Sarovin.so in the bundle.
set_target_properties(Sarovin_LV2 PROPERTIES PREFIX "")

# The LV2 entry point: JUCE's descriptor is renamed so that ours can wrap it and fill in the host
# features the wrapper requires where a host gives none (lilv's lv2apply). The event ports
# (atom sequences, numbered right after the two audio inputs and two outputs) become optional: the
# entry gives the wrapper private buffers for ports a host leaves unconnected, and a step after
# JUCE's dsp.ttl generation (post-build steps run in the order they are added) marks them
# lv2:connectionOptional. The binary exports only the plug-in and UI descriptors.
set(SAROVIN_LV2_EVENT_INPUT_PORT 4)
set(SAROVIN_LV2_EVENT_OUTPUT_PORT 5)
set(SAROVIN_LV2_EVENT_OUTPUT_BYTES 65536)
target_compile_definitions(Sarovin_LV2 PRIVATE
    lv2_descriptor=juceLv2Descriptor
    SAROVIN_LV2_EVENT_INPUT_PORT=${SAROVIN_LV2_EVENT_INPUT_PORT}
    SAROVIN_LV2_EVENT_OUTPUT_PORT=${SAROVIN_LV2_EVENT_OUTPUT_PORT}
    SAROVIN_LV2_EVENT_OUTPUT_BYTES=${SAROVIN_LV2_EVENT_OUTPUT_BYTES})
target_sources(Sarovin_LV2 PRIVATE ${CMAKE_SOURCE_DIR}/source/processor/Lv2EntryPoint.cpp)
target_link_options(Sarovin_LV2 PRIVATE
    "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/lv2-exports.map")
set_property(TARGET Sarovin_LV2 APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/lv2-exports.map")
add_custom_command(TARGET Sarovin_LV2 POST_BUILD
    COMMAND ${CMAKE_COMMAND}
        -DTTL_FILE=$<TARGET_FILE_DIR:Sarovin_LV2>/dsp.ttl
        -DEVENT_INPUT_PORT=${SAROVIN_LV2_EVENT_INPUT_PORT}
        -DEVENT_OUTPUT_PORT=${SAROVIN_LV2_EVENT_OUTPUT_PORT}
        -DEVENT_OUTPUT_BYTES=${SAROVIN_LV2_EVENT_OUTPUT_BYTES}
        -P ${CMAKE_SOURCE_DIR}/cmake/MakeLv2AtomPortsOptional.cmake
    VERBATIM)

# JUCE links the plug-in binaries with --no-undefined; in a sanitizer build they take the
# sanitizer runtime from the host program that loads them, as shared libraries do.
if(SAROVIN_SANITIZE)
    foreach(format IN LISTS SAROVIN_FORMATS)
        if(NOT format STREQUAL "Standalone")
            target_link_options(Sarovin_${format} PRIVATE "-Wl,-z,undefs")
        endif()
    endforeach()
endif()
