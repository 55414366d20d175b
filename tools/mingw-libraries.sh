#!/usr/bin/env bash
# Builds the image libraries that JUCE's graphics code links and Debian's JUCE leaves out, as
# static MinGW-w64 libraries for the Windows build: libpng and libjpeg from Debian's own source
# packages (with Debian's patches, applied by apt-get source), with the project's toolchain file.
# zlib needs no build: Debian packages it for MinGW (libz-mingw-w64-dev).
#
#   tools/mingw-libraries.sh PREFIX
#
# PREFIX receives include/ and lib/; a source package is fetched and built again only when its
# Debian version or the compiler changes. Needs deb-src entries for Debian in apt's sources.
set -euo pipefail

prefix="${1:?usage: tools/mingw-libraries.sh PREFIX}"
root="$(cd "$(dirname "$0")/.." && pwd)"
toolchain="$root/cmake/MinGWToolchain.cmake"
triplet=x86_64-w64-mingw32
compiler="$("$triplet-gcc-posix" -dumpfullversion)"
jobs="$(nproc)"

mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"

# Versions of a source package that apt knows, newest first.
source_versions() {
    apt-cache showsrc --only-source "$1" | sed -n 's/^Version: //p' | sort -u -r -V
}

# Fetches and unpacks the newest source of a package that the archives still serve (a security
# update's source can lag behind its index) into $1's folder below the prefix; prints the version.
fetch_source() {
    local package="$1" folder="$prefix/src/$1" version
    for version in $(source_versions "$package"); do
        rm -rf "$folder"
        mkdir -p "$folder"
        if (cd "$folder" && apt-get source -qq --only-source "$package=$version" >/dev/null 2>&1); then
            echo "$version"
            return 0
        fi
        echo "  source of $package $version not available, trying an older one" >&2
    done
    echo "no source of $package could be fetched: are deb-src entries in apt's sources?" >&2
    return 1
}

# Configures, builds and installs one CMake source tree into the prefix.
build() {
    local source="$1" build="$2"
    shift 2
    cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR="$prefix/lib" \
        -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include" "$@" >/dev/null
    cmake --build "$build" -j "$jobs" >/dev/null
    cmake --install "$build" >/dev/null
}

# Builds a source package unless the prefix holds a version that apt still lists, built by the
# same compiler. HEADERS are source headers installed beside the built ones, as Debian's -dev
# package installs them.
#   library PACKAGE "HEADERS" CMAKE-OPTIONS...
library() {
    local package="$1" headers="$2" stamp="$prefix/$1.stamp" built=""
    shift 2
    local candidates
    candidates="$(source_versions "$package")"
    [[ -f "$stamp" ]] && built="$(cat "$stamp")"
    for version in $candidates; do
        if [[ "$built" == "$version $compiler" ]]; then
            echo "MinGW $package $version: up to date in $prefix"
            return 0
        fi
    done

    echo "MinGW $package: fetching Debian's source"
    local version
    version="$(fetch_source "$package")"
    local source
    source="$(find "$prefix/src/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    echo "MinGW $package $version: building"
    build "$source" "$prefix/src/$package/build" "$@"
    for header in $headers; do
        cp "$source/$header" "$prefix/include/"
    done
    echo "$version $compiler" > "$stamp"
}

zlib_library="/usr/$triplet/lib/libz.a"
[[ -f "$zlib_library" ]] || { echo "$zlib_library is missing: install libz-mingw-w64-dev" >&2; exit 1; }

library libpng1.6 "" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DZLIB_LIBRARY="$zlib_library" -DZLIB_INCLUDE_DIR="/usr/$triplet/include"

# JUCE reads libjpeg's internal declarations too (jpegint.h), which Debian's libjpeg62-turbo-dev ships.
library libjpeg-turbo jpegint.h \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
