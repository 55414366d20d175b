# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers of the posix thread model:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/MinGWToolchain.cmake
#
# Everything links the C and C++ runtimes statically, so the plug-ins and the test programs load
# with nothing but Windows' own DLLs beside them. Release binaries are stripped.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SAROVIN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SAROVIN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SAROVIN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SAROVIN_MINGW_TRIPLET}-windres)

# Libraries and packages come from the MinGW tree only; build tools (juceaide, nasm) from the
# build machine. Headers and data files are looked up in the MinGW tree first and then on the
# build machine, where the platform-neutral ones live: the fst ABI header and the embedded typeface.
set(CMAKE_FIND_ROOT_PATH /usr/${SAROVIN_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)

# JUCE's plug-in targets are modules, its test programs executables.
foreach(kind EXE MODULE SHARED)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
    set(CMAKE_${kind}_LINKER_FLAGS_RELEASE_INIT "-s")
endforeach()

# Debian's JUCE package belongs to the build machine: its CMake files and modules serve any
# target, and its juceaide runs natively during the build.
if(NOT JUCE_DIR)
    file(GLOB SAROVIN_HOST_JUCE_CONFIGS /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake)
    if(SAROVIN_HOST_JUCE_CONFIGS)
        list(GET SAROVIN_HOST_JUCE_CONFIGS 0 SAROVIN_HOST_JUCE_CONFIG)
        get_filename_component(SAROVIN_HOST_JUCE_DIR "${SAROVIN_HOST_JUCE_CONFIG}" DIRECTORY)
        set(JUCE_DIR "${SAROVIN_HOST_JUCE_DIR}" CACHE PATH "Debian's JUCE CMake package of the build machine")
    endif()
endif()
