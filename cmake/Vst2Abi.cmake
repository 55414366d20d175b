# The VST 2 ABI comes from Debian's clean-room fst header, reached through two forwarding headers
# of our own (cmake/vst2). fst declares VstSpeakerArrangement::speakers[] as a flexible array,
# while JUCE's hosting code allocates the struct with sizeof and writes eight entries: a copy
# with a fixed array of eight (the layout a host expects), and with the reserve at the end of
# VstPinProperties (below), is generated into the build tree and found before the system header.

find_path(FST_INCLUDE_DIR pluginterfaces/fst/fst.h REQUIRED)

set(SAROVIN_FST_FIXED_DIR "${CMAKE_BINARY_DIR}/fst-fixed")
set(fixed_fst_dir "${SAROVIN_FST_FIXED_DIR}/pluginterfaces/fst")
file(MAKE_DIRECTORY "${fixed_fst_dir}")

file(READ "${FST_INCLUDE_DIR}/pluginterfaces/fst/fst.h" fst_text)
string(REPLACE "t_fstSpeakerProperties speakers[];" "t_fstSpeakerProperties speakers[8];" fixed_fst_text "${fst_text}")
if(fixed_fst_text STREQUAL fst_text)
    message(FATAL_ERROR "fst.h no longer declares speakers[] as expected; check the speaker-array fix")
endif()

# fst also ends VstPinProperties at shortLabel[8], where a host's struct has 48 reserved bytes
# after it; JUCE's VST 2 wrapper writes the short label with up to 9 bytes (its terminating zero
# included), past the end of fst's struct, into the reserve. The copy has the reserve.
set(fst_before_pins "${fixed_fst_text}")
string(REPLACE "  char shortLabel[8];\n} FST_UNKNOWN(t_fstPinProperties);"
               "  char shortLabel[8];\n  char future[48];\n} FST_UNKNOWN(t_fstPinProperties);"
               fixed_fst_text "${fixed_fst_text}")
if(fixed_fst_text STREQUAL fst_before_pins)
    message(FATAL_ERROR "fst.h no longer ends VstPinProperties as expected; check the pin-properties fix")
endif()
# The header's notes to its own authors ("#warning document origin of ...") are not ours to read
# on every build.
string(REGEX REPLACE "\n# *warning [^\n]*" "\n" fixed_fst_text "${fixed_fst_text}")
file(WRITE "${fixed_fst_dir}/fst.h.new" "${fixed_fst_text}")
file(COPY_FILE "${fixed_fst_dir}/fst.h.new" "${fixed_fst_dir}/fst.h" ONLY_IF_DIFFERENT)
foreach(header aeffect.h aeffectx.h)
    file(COPY_FILE "${FST_INCLUDE_DIR}/pluginterfaces/fst/${header}" "${fixed_fst_dir}/${header}" ONLY_IF_DIFFERENT)
endforeach()

juce_set_vst2_sdk_path("${CMAKE_CURRENT_LIST_DIR}/vst2")
target_include_directories(juce_vst2_sdk BEFORE INTERFACE "${SAROVIN_FST_FIXED_DIR}")
