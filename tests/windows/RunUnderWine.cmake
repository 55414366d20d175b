# Runs the Windows test program under wine, in a wine prefix of its own that is made fresh and
# removed afterwards; its user profile is empty, so the plug-in finds no start-up preset of anyone's.
# Only the editor tests, given PICTURES (the folder for their pictures) and REFERENCE_PICTURES (the
# Linux build's), open windows, on the X display in DISPLAY; the others run without a display.
#
#   cmake -DWINE=<wine> -DWINESERVER=<wineserver> -DWINDOWS_BUILD_DIR=<folder> -DPREFIX=<folder>
#         -DFILTER=<GoogleTest filter> [-DREFERENCE=<file>]
#         [-DPICTURES=<folder> -DREFERENCE_PICTURES=<folder>] -P RunUnderWine.cmake

cmake_minimum_required(VERSION 3.22)

foreach(variable WINE WINESERVER WINDOWS_BUILD_DIR PREFIX FILTER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

set(binaries "${WINDOWS_BUILD_DIR}/WindowsBinaries.cmake")
if(NOT EXISTS "${binaries}")
    message(FATAL_ERROR "${binaries} is missing: configure and build the Windows build first")
endif()
include("${binaries}")

foreach(file SAROVIN_WINDOWS_TEST_PROGRAM SAROVIN_WINDOWS_VST_FILE SAROVIN_WINDOWS_VST3_FILE)
    if(NOT EXISTS "${${file}}")
        message(FATAL_ERROR "${${file}} is missing: build the Windows build first")
    endif()
endforeach()

# Wine's drive Z: is the root of the file system.
function(to_windows_path path result)
    string(REPLACE "/" "\\" path "${path}")
    set(${result} "Z:${path}" PARENT_SCOPE)
endfunction()

to_windows_path("${SAROVIN_WINDOWS_VST_FILE}" vst_file)
to_windows_path("${SAROVIN_WINDOWS_VST3_FILE}" vst3_file)
set(ENV{SAROVIN_VST_FILE} "${vst_file}")
set(ENV{SAROVIN_VST3_FILE} "${vst3_file}")
if(REFERENCE)
    to_windows_path("${REFERENCE}" reference)
    set(ENV{SAROVIN_VST_BLOCK_REFERENCE} "${reference}")
endif()

if(PICTURES)
    if("$ENV{DISPLAY}" STREQUAL "")
        message(FATAL_ERROR "the editor tests need an X display: run ctest under xvfb-run")
    endif()
    file(REMOVE_RECURSE "${PICTURES}")
    file(MAKE_DIRECTORY "${PICTURES}")
    to_windows_path("${PICTURES}" pictures)
    to_windows_path("${REFERENCE_PICTURES}" reference_pictures)
    set(ENV{SAROVIN_EDITOR_PICTURES} "${pictures}")
    set(ENV{SAROVIN_EDITOR_REFERENCE} "${reference_pictures}")
else()
    unset(ENV{DISPLAY})
endif()

file(REMOVE_RECURSE "${PREFIX}")
set(ENV{WINEPREFIX} "${PREFIX}")
set(ENV{WINEDEBUG} "-all")
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")   # no .NET or browser engine to install

execute_process(COMMAND "${WINE}" "${SAROVIN_WINDOWS_TEST_PROGRAM}" "--gtest_filter=${FILTER}"
    RESULT_VARIABLE result)

execute_process(COMMAND "${WINESERVER}" -k)
file(REMOVE_RECURSE "${PREFIX}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "the Windows test program ended with ${result}")
endif()
