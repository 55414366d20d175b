# Sanitizer builds. SAROVIN_SANITIZE names the sanitizers every target of the tree is built with:
#   address,undefined  memory errors, leaks and undefined behaviour, for the whole test suite
#   thread             data races, for the shared code and the concurrency stress test
# SAROVIN_FUZZ (clang only) adds libFuzzer's coverage instrumentation and builds the fuzz targets
# as libFuzzer programs.
# Sanitized trees stop at the first report (no recovery), so a report fails the test that made it.

set(SAROVIN_SANITIZE "" CACHE STRING "Sanitizers to build with: address,undefined or thread; empty for none")
option(SAROVIN_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(SAROVIN_SANITIZE)
    # clang's "function" check compares the C++ types of caller and callee; across the plug-in
    # ABI (host callbacks, entry points) the two sides declare the same C signature with types of
    # their own, so it would report every host call.
    add_compile_options(-fsanitize=${SAROVIN_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    if(SAROVIN_SANITIZE MATCHES "undefined" AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options(-fno-sanitize=function)
    endif()
    add_link_options(-fsanitize=${SAROVIN_SANITIZE})
    add_compile_definitions(SAROVIN_SANITIZED=1)
endif()

if(SAROVIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SAROVIN_FUZZ needs clang (libFuzzer)")
    endif()
    # libFuzzer's coverage without its stack-depth tracing, whose counter only libFuzzer's runtime
    # defines: the sanitizer runtime has empty defaults for the other hooks, so the tests and the
    # plug-in binaries of this tree run without libFuzzer.
    add_compile_options(-fsanitize-coverage=inline-8bit-counters,indirect-calls,trace-cmp,pc-table)
    # The libraries' header code that our own sources compile goes without coverage: guiding the
    # mutations by JUCE's string comparisons costs most of a preset recall's time.
    add_compile_options(-fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/LibraryCoverageIgnorelist.txt)
endif()
