# Checks with MinGW's objdump that the Windows plug-ins import only DLLs that come with Windows
# (the C and C++ runtimes are linked in) and export exactly their entry points: VSTPluginMain for
# VST 2, the factory and the module entry and exit for VST3.
#
#   cmake -DOBJDUMP=<x86_64-w64-mingw32-objdump> -DWINDOWS_BUILD_DIR=<folder> -P CheckDllLinkage.cmake

cmake_minimum_required(VERSION 3.22)

include("${WINDOWS_BUILD_DIR}/WindowsBinaries.cmake")

set(windows_dlls
    advapi32 comctl32 comdlg32 crypt32 d2d1 dwmapi dwrite dxgi gdi32 imm32 kernel32 msvcrt ole32
    oleaut32 opengl32 rpcrt4 setupapi shell32 shlwapi user32 version winhttp wininet winmm ws2_32
    wsock32)

set(failures "")

function(check_dll file expected_exports)
    execute_process(COMMAND "${OBJDUMP}" -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} could not read ${file}")
    endif()

    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "DLL Name: (.+)\\.[dD][lL][lL]" "\\1" dll "${import}")
        string(TOLOWER "${dll}" dll)
        if(NOT dll IN_LIST windows_dlls)
            list(APPEND failures "${file} imports ${dll}.dll")
        endif()
    endforeach()

    # The export names follow the "[Ordinal/Name Pointer] Table" heading, one "[ n] name" a line.
    set(exports "")
    string(FIND "${dump}" "[Ordinal/Name Pointer] Table" table)
    if(NOT table EQUAL -1)
        string(SUBSTRING "${dump}" ${table} -1 dump)
        string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" lines "${dump}")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "\n\t\\[ *[0-9]+\\] " "" name "${line}")
            list(APPEND exports "${name}")
        endforeach()
    endif()
    list(SORT exports)
    if(NOT exports STREQUAL expected_exports)
        list(JOIN exports " " found)
        list(JOIN expected_exports " " expected)
        list(APPEND failures "${file} exports '${found}' instead of '${expected}'")
    endif()

    set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_dll("${SAROVIN_WINDOWS_VST_FILE}" "VSTPluginMain")
check_dll("${SAROVIN_WINDOWS_VST3_FILE}" "ExitDll;GetPluginFactory;InitDll")

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
message(STATUS "Both plug-ins import only Windows' own DLLs and export only their entry points")
