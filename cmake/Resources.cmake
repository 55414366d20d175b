# The editor's embedded resources: the Roboto Medium typeface, the pictures and the changelog,
# compiled into "SarovinBinaryData" (namespace BinaryData, header BinaryData.h). JUCE names each
# resource after its file, so "filter_lpf.svg" becomes BinaryData::filter_lpf_svg.

# Roboto Medium (Apache-2.0) comes from Debian's fonts-roboto-unhinted; it is copied into the build
# tree as RobotoMedium.ttf, which makes its resource name RobotoMedium_ttf. It is a file of the
# build machine, also when cross-compiling.
find_file(SAROVIN_ROBOTO_MEDIUM_TTF
    NAMES Roboto-Medium.ttf
    PATHS /usr/share/fonts/truetype/roboto/unhinted
          /usr/share/fonts/truetype/roboto
    PATH_SUFFIXES RobotoTTF ""
    NO_DEFAULT_PATH
    NO_CMAKE_FIND_ROOT_PATH
    DOC "Roboto Medium TrueType font embedded in the editor")
if(NOT SAROVIN_ROBOTO_MEDIUM_TTF)
    message(FATAL_ERROR "Roboto-Medium.ttf not found: install Debian's fonts-roboto-unhinted "
                        "or set SAROVIN_ROBOTO_MEDIUM_TTF to the file")
endif()

set(SAROVIN_RESOURCES_BINARY_DIR "${CMAKE_BINARY_DIR}/resources")
configure_file("${SAROVIN_ROBOTO_MEDIUM_TTF}" "${SAROVIN_RESOURCES_BINARY_DIR}/RobotoMedium.ttf" COPYONLY)

set(SAROVIN_RESOURCES_DIR "${CMAKE_SOURCE_DIR}/resources")

set(SAROVIN_RESOURCE_FILES
    "${SAROVIN_RESOURCES_BINARY_DIR}/RobotoMedium.ttf")
foreach(picture
        filter_lpf filter_hpf filter_bpf filter_notch
        lfo_sine lfo_tri lfo_saw_up lfo_saw_down lfo_square lfo_rnd lfo_smooth_rnd
        ActiveOn_button ActiveOff_button Serial_button Parallel_button
        Crv_Logo_light Crv_Typo_Light Sarovin_Logo_Light)
    list(APPEND SAROVIN_RESOURCE_FILES "${SAROVIN_RESOURCES_DIR}/${picture}.svg")
endforeach()
list(APPEND SAROVIN_RESOURCE_FILES "${SAROVIN_RESOURCES_DIR}/Beta_Changelog.txt")

juce_add_binary_data(SarovinBinaryData
    NAMESPACE BinaryData
    HEADER_NAME BinaryData.h
    SOURCES ${SAROVIN_RESOURCE_FILES})

# JUCE regenerates the sources only when the list of files changes; an edited picture must
# regenerate them too.
add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_SarovinBinaryData/JuceLibraryCode/BinaryData1.cpp"
    APPEND
    DEPENDS ${SAROVIN_RESOURCE_FILES})

# Linked into the plug-in's shared modules (VST, VST3, LV2).
set_target_properties(SarovinBinaryData PROPERTIES POSITION_INDEPENDENT_CODE ON)
