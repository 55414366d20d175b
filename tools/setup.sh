#!/usr/bin/env bash
# Sets up a Debian machine for Sarovin and then does one of two jobs:
#   demo  install what is missing, build, install the plug-ins and the factory presets for this
#         user, render the demo
#   test  install what is missing, build, run every test
# Only the package installation needs root; it uses sudo when not run as root.
set -euo pipefail

job="${1:-}"
if [[ "$job" != "demo" && "$job" != "test" ]]; then
    echo "usage: tools/setup.sh demo|test" >&2
    exit 2
fi

cd "$(dirname "$0")/.."

packages=(
    cmake g++ make pkg-config binutils
    juce-modules-source fst-dev
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev
    libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libgl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth lilv-utils fonts-roboto-unhinted
)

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

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"

artefacts=build/Sarovin_artefacts/Release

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
    cd build
    xvfb-run -a ctest --output-on-failure -j "$(nproc)"
fi
