#!/usr/bin/env bash
# Sets up a Debian machine for Sarovin and then does one of three jobs:
#   demo     install what is missing, build the plug-ins, the Standalone program and the renderer,
#            install the plug-ins and the factory presets for this user, render the demo
#   test     install what is missing, build everything (the Windows plug-ins too), run every test
#   windows  install what is missing, cross-compile the 64-bit Windows plug-ins (VST 2.4 DLL and
#            VST3 bundle) with MinGW-w64 in build-windows/
# The test job also builds with clang's sanitizers and runs the tests again there:
#   build-asan/  AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer: every test,
#                and the fuzz targets replaying their saved inputs under libFuzzer
#   build-tsan/  ThreadSanitizer: the shared code and the concurrency stress test
# Each step prints how long it took. Only the package installation needs root; it uses sudo when
# not run as root.
set -euo pipefail

job="${1:-}"
if [[ "$job" != "demo" && "$job" != "test" && "$job" != "windows" ]]; then
    echo "usage: tools/setup.sh demo|test|windows" >&2
    exit 2
fi

cd "$(dirname "$0")/.."

# What the plug-ins, the Standalone program, the renderer and the benchmarks build with.
packages=(
    cmake g++ make pkg-config binutils
    juce-modules-source fst-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libgl-dev
    libflac-dev libvorbis-dev libogg-dev libmpg123-dev libbenchmark-dev
    fonts-roboto-unhinted
)
# The Windows build: compilers, zlib, GoogleTest's sources, and what building libpng and
# libjpeg-turbo from Debian's sources takes.
windows_packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev googletest dpkg-dev nasm)
# The tests: GoogleTest and Google Benchmark, a virtual display, LV2 hosts, the formatter, wine for
# the Windows binaries, the sanitizer builds and fuzz targets (llvm: the unversioned
# llvm-symbolizer for their reports), for the LV2 benchmark the peer plug-ins it measures
# against and valgrind, which counts its instructions, and Ardour, the DAW that the plug-ins are
# also run and timed in, headless.
test_packages=(
    libgtest-dev libgmock-dev xvfb xauth libxtst-dev lilv-utils liblilv-dev clang-format
    wine wine64 clang-14 libclang-rt-14-dev llvm-14 llvm swh-lv2 valgrind ardour
)

case "$job" in
    windows) packages+=("${windows_packages[@]}") ;;
    test)    packages+=("${windows_packages[@]}" "${test_packages[@]}") ;;
esac

as_root() {
    if [[ "$(id -u)" == 0 ]]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if (( ${#missing[@]} > 0 )); then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# apt-get source needs Debian's deb-src entries; where there are none, they are added beside the
# deb ones.
add_debian_sources() {
    local sources=/etc/apt/sources.list.d/debian.sources list=/etc/apt/sources.list
    if [[ -f "$sources" ]]; then
        sed 's/^Types: deb$/Types: deb-src/' "$sources" | as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    fi
    if [[ -f "$list" ]] && grep -q '^deb .*debian' "$list"; then
        sed -n 's/^deb \(.*debian.*\)/deb-src \1/p' "$list" | as_root tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
}

if [[ "$job" != "demo" ]] && ! apt-cache showsrc --only-source libjpeg-turbo 2>/dev/null | grep -q '^Package:'; then
    if ! grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        echo "Adding Debian's source package entries (deb-src) to apt's sources"
        add_debian_sources
    fi
    as_root apt-get update -qq
fi

windows_build="$PWD/build-windows"
mingw_libraries="${XDG_CACHE_HOME:-$HOME/.cache}/sarovin-mingw"
artefacts=build/Sarovin_artefacts/Release
windows_artefacts="$windows_build/Sarovin_artefacts/Release"

# Runs a step and says how long it took.
step() {
    local name="$1" start=$SECONDS
    shift
    "$@"
    echo "== ${name}: $((SECONDS - start)) s"
}

build_windows() {
    tools/mingw-libraries.sh "$mingw_libraries"
    cmake -S . -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE=cmake/MinGWToolchain.cmake \
        -DCMAKE_BUILD_TYPE=Release -DSAROVIN_MINGW_LIBRARIES="$mingw_libraries"
    cmake --build "$windows_build" -j "$(nproc)"
}

if [[ "$job" == "windows" ]]; then
    step "Windows build" build_windows
    echo "Windows plug-ins (64-bit): $windows_artefacts/VST/Sarovin.dll and $windows_artefacts/VST3/Sarovin.vst3"
    exit 0
fi

if [[ "$job" == "demo" ]]; then
    # Only what the demo and the installed plug-ins need: no tests, fuzz targets, benchmarks or
    # Windows build.
    step "Configure" cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    step "Build (plug-ins, Standalone, renderer)" cmake --build build -j "$(nproc)" \
        --target Sarovin_VST Sarovin_VST3 Sarovin_LV2 Sarovin_Standalone sarovin-render
else
    step "Configure" cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DSAROVIN_WINDOWS_BUILD_DIR="$windows_build"
    step "Linux build" cmake --build build -j "$(nproc)"
    step "Windows build" build_windows
fi

if [[ "$job" == "demo" ]]; then
    mkdir -p "$HOME/.vst" "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin"
    cp "$artefacts/VST/Sarovin.so" "$HOME/.vst/"
    rm -rf "$HOME/.vst3/Sarovin.vst3" "$HOME/.lv2/Sarovin.lv2"
    cp -r "$artefacts/VST3/Sarovin.vst3" "$HOME/.vst3/"
    cp -r "$artefacts/LV2/Sarovin.lv2" "$HOME/.lv2/"
    install -m 755 "$artefacts/Standalone/Sarovin" "$HOME/.local/bin/Sarovin"
    echo "Installed: ~/.vst/Sarovin.so, ~/.vst3/Sarovin.vst3, ~/.lv2/Sarovin.lv2, ~/.local/bin/Sarovin"

    # A preset the user already has under the same name is kept.
    presets_folder="$HOME/.config/Corvalis_Omber/Presets/Sarovin"   # where JUCE puts application data
    mkdir -p "$presets_folder"
    for preset in resources/presets/*.svp; do
        [[ -e "$presets_folder/$(basename "$preset")" ]] || cp "$preset" "$presets_folder/"
    done
    echo "Factory presets: $presets_folder (presets of the same name already there are kept)"

    echo "Rendering the demo phrase through the plug-in:"
    build/tools/render/sarovin-render --output sarovin-demo.wav
else
    # ASan and UBSan reports end the program that makes them, so they fail its test.
    sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1"
                     -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1")
    build_asan() {
        CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan "${sanitizer_flags[@]}" \
            -DSAROVIN_SANITIZE=address,undefined -DSAROVIN_FUZZ=ON
        # The LV2 build step runs the plug-in once; leak checks belong to the tests.
        ASAN_OPTIONS=detect_leaks=0 cmake --build build-asan -j "$(nproc)"
    }
    build_tsan() {
        CC=clang-14 CXX=clang++-14 cmake -S . -B build-tsan "${sanitizer_flags[@]}" -DSAROVIN_SANITIZE=thread
        cmake --build build-tsan -j "$(nproc)" --target sarovin_stress_tests
    }
    step "AddressSanitizer build" build_asan
    step "ThreadSanitizer build" build_tsan

    # CTest prints each run's own time at the end of its summary.
    root=$PWD
    failed=0
    echo "== Tests (Linux build and the Windows binaries under wine)"
    (cd build && xvfb-run -a ctest --output-on-failure -j "$(nproc)") || failed=1

    echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz corpus replay"
    # clang 14's runtime takes a dynamic TLS block whose address happens to fall at a certain
    # offset in a page for one with a pre-2.25 glibc header, and its leak check then crashes at
    # exit reading it (in the tests that load the plug-in's LV2 bundle); intercept_tls_get_addr=0
    # keeps it from reading such headers.
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 \
        UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp" \
        xvfb-run -a ctest --output-on-failure -j "$(nproc)") || failed=1

    echo "== The concurrency stress test under ThreadSanitizer"
    (cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
        ctest --output-on-failure -R ConcurrencyStress) || failed=1

    exit "$failed"
fi
