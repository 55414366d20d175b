# The image libraries JUCE's graphics code links on Windows. Debian's JUCE leaves out its own
# copies of zlib, libpng and libjpeg, as on Linux, so the Windows build links static MinGW builds:
# zlib from Debian's libz-mingw-w64-dev, libpng and libjpeg built from Debian's source packages by
# tools/mingw-libraries.sh into SAROVIN_MINGW_LIBRARIES.

set(SAROVIN_MINGW_LIBRARIES "" CACHE PATH
    "Prefix of the static MinGW libpng and libjpeg that tools/mingw-libraries.sh builds")

# zlib.h lies in the MinGW compiler's own include folder.
find_library(SAROVIN_MINGW_ZLIB NAMES libz.a ONLY_CMAKE_FIND_ROOT_PATH REQUIRED
    DOC "Debian's static MinGW zlib (libz-mingw-w64-dev)")

set(image_library_search HINTS "${SAROVIN_MINGW_LIBRARIES}" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
find_library(SAROVIN_MINGW_PNG NAMES libpng16.a PATH_SUFFIXES lib ${image_library_search})
find_library(SAROVIN_MINGW_JPEG NAMES libjpeg.a PATH_SUFFIXES lib ${image_library_search})
find_path(SAROVIN_MINGW_IMAGE_INCLUDE_DIR NAMES jpeglib.h png.h PATH_SUFFIXES include ${image_library_search})
if(NOT SAROVIN_MINGW_PNG OR NOT SAROVIN_MINGW_JPEG OR NOT SAROVIN_MINGW_IMAGE_INCLUDE_DIR)
    message(FATAL_ERROR "The static MinGW libpng and libjpeg are missing: run "
                        "'tools/mingw-libraries.sh PREFIX' and set SAROVIN_MINGW_LIBRARIES to PREFIX")
endif()

# cmake/mingw-jpeg comes first: its jpeglib.h settles the 'boolean' type of the Windows headers
# and libjpeg inside JUCE's namespace before including the library's own.
target_include_directories(Sarovin PRIVATE
    "${CMAKE_CURRENT_LIST_DIR}/mingw-jpeg"
    "${SAROVIN_MINGW_IMAGE_INCLUDE_DIR}")
target_link_libraries(Sarovin PRIVATE "${SAROVIN_MINGW_PNG}" "${SAROVIN_MINGW_JPEG}" "${SAROVIN_MINGW_ZLIB}")
