# The plug-in target and the figures a host reads from it. All plug-in code compiles once into
# the shared-code library "Sarovin"; the formats, tools and tests link it.

set(SAROVIN_LV2_URI "http://corvalis-omber.com/plugins/sarovin")

juce_add_plugin(Sarovin
    PRODUCT_NAME "Sarovin"
    PLUGIN_NAME "Sarovin"
    COMPANY_NAME "Corvalis_Omber"
    COMPANY_WEBSITE "http://corvalis-omber.com"
    DESCRIPTION "Stereo pitch, delay and filter effect"
    VERSION 1.2.1
    PLUGIN_MANUFACTURER_CODE Crvo
    PLUGIN_CODE Srvn
    FORMATS VST VST3 LV2 Standalone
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
    JUCE_JACK=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_PLUGINHOST_VST=1
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LV2=1
    JUCE_MODAL_LOOPS_PERMITTED=0)

target_link_libraries(Sarovin
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_dsp
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Hosts name a VST 2 plug-in after its file: Sarovin.so, not libSarovin.so.
set_target_properties(Sarovin_VST Sarovin_LV2 PROPERTIES PREFIX "")

# The VST 2 entry point: JUCE's own entry is renamed so that ours can wrap it and answer the
# host's version and capability queries with the plug-in's figures. The binary exports nothing else.
target_compile_definitions(Sarovin_VST PRIVATE VSTPluginMain=juceVstPluginMain)
target_sources(Sarovin_VST PRIVATE ${CMAKE_SOURCE_DIR}/source/processor/VstEntryPoint.cpp)
target_link_options(Sarovin_VST PRIVATE
    "-Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/vst-exports.map")
set_property(TARGET Sarovin_VST APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/cmake/vst-exports.map")
