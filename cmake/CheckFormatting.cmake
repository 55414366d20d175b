# Fails when a C++ file of the project differs from what clang-format makes of it (.clang-format at
# the root). Run as a test: cmake -DCLANG_FORMAT=... -DSOURCE_DIR=... -P CheckFormatting.cmake
file(GLOB_RECURSE files
    "${SOURCE_DIR}/source/*.h" "${SOURCE_DIR}/source/*.cpp"
    "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp"
    "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
list(FILTER files EXCLUDE REGEX "/tests/fuzz/(corpus|findings)/")

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror --style=file ${files}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Files above differ from clang-format's layout; run clang-format -i on them")
endif()
list(LENGTH files count)
message(STATUS "${count} files formatted as .clang-format asks")
