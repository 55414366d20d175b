# The editor's embedded resources: the Roboto Medium typeface, the pictures and the changelog,
# compiled into "SarovinBinaryData" (namespace BinaryData, header BinaryData.h). JUCE names each
# resource after its file, so "filter_lpf.svg" becomes BinaryData::filter_lpf_svg.

# Roboto Medium (Apache-2.0) comes from Debian's fonts-roboto-unhinted; it is copied into the build
# tree as RobotoMedium.ttf, which makes its resource name RobotoMedium_ttf.
find_file(SAROVIN_ROBOTO_MEDIUM_TTF
    NAMES Roboto-Medium.ttf
    PATHS /usr/share/fonts/truetype/roboto/unhinted
          /usr/share/fonts/truetype/roboto
    PATH_SUFFIXES RobotoTTF ""
    NO_DEFAULT_PATH
    DOC "Roboto Medium TrueType font embedded in the editor")
if(NOT SAROVIN_ROBOTO_MEDIUM_TTF)
    message(FATAL_ERROR "Roboto-Medium.ttf not found: install Debian's fonts-roboto-unhinted "
                        "or set SAROVIN_ROBOTO_MEDIUM_TTF to the file")
endif()

set(SAROVIN_RESOURCES_BINARY_DIR "${CMAKE_BINARY_DIR}/resources")
configure_file("${SAROVIN_ROBOTO_MEDIUM_TTF}" "${SAROVIN_RESOURCES_BINARY_DIR}/RobotoMedium.ttf" COPYONLY)

set(SAROVIN_RESOURCES_DIR "${CMAKE_SOURCE_DIR}/resources")

juce_add_binary_data(SarovinBinaryData
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES
        "${SAROVIN_RESOURCES_BINARY_DIR}/RobotoMedium.ttf"
        "${SAROVIN_RESOURCES_DIR}/filter_lpf.svg"
        "${SAROVIN_RESOURCES_DIR}/filter_hpf.svg"
        "${SAROVIN_RESOURCES_DIR}/filter_bpf.svg"
        "${SAROVIN_RESOURCES_DIR}/filter_notch.svg"
        "${SAROVIN_RESOURCES_DIR}/lfo_sine.svg"
        "${SAROVIN_RESOURCES_DIR}/lfo_tri.svg"
        "${SAROVIN_RESOURCES_DIR}/lfo_saw_up.svg"
        "${SAROVIN_RESOURCES_DIR}/lfo_saw_down.svg"
        "${SAROVIN_RESOURCES_DIR}/lfo_square.svg"
        "${SAROVIN_RESOURCES_DIR}/lfo_rnd.svg"
        "${SAROVIN_RESOURCES_DIR}/lfo_smooth_rnd.svg"
        "${SAROVIN_RESOURCES_DIR}/ActiveOn_button.svg"
        "${SAROVIN_RESOURCES_DIR}/ActiveOff_button.svg"
        "${SAROVIN_RESOURCES_DIR}/Serial_button.svg"
        "${SAROVIN_RESOURCES_DIR}/Parallel_button.svg"
        "${SAROVIN_RESOURCES_DIR}/Crv_Logo_light.svg"
        "${SAROVIN_RESOURCES_DIR}/Crv_Typo_Light.svg"
        "${SAROVIN_RESOURCES_DIR}/Sarovin_Logo_Light.svg"
        "${SAROVIN_RESOURCES_DIR}/Beta_Changelog.txt")

# Linked into the plug-in's shared modules (VST, VST3, LV2).
set_target_properties(SarovinBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
