#!/usr/bin/env bash
# Takes the README's pictures of the editor through the real plug-in window: the Standalone
# program of build/ on a virtual display, with the UI scale stored in a preferences file of a
# home folder of its own. Writes docs/editor.png (100 %) and docs/editor-150-config.png (150 %,
# with the CONFIG menu open).
#   tools/screenshots.sh
# Needs the Debian packages xvfb, x11-apps (xwd), xdotool and imagemagick.
set -euo pipefail

cd "$(dirname "$0")/.."
program=build/Sarovin_artefacts/Release/Standalone/Sarovin
[[ -x "$program" ]] || { echo "build the Standalone program first ($program)" >&2; exit 1; }

display=:97
work="$(mktemp -d)"
Xvfb "$display" -screen 0 2200x1800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display"

# The window's title bar and the Standalone program's input notice stand above the editor.
editorX=1 editorY=57

# shot SCALE OUTPUT [CANVAS_X CANVAS_Y]: the editor at the scale, after a click at that point of
# the 840 x 660 canvas when one is given.
shot() {
    local scale="$1" output="$2" home="$work/home-$1"
    mkdir -p "$home/.config/Corvalis_Omber"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="UI_Scale" val="%s"/>\n</PROPERTIES>\n' \
        "$scale" >"$home/.config/Corvalis_Omber/Sarovin.prefs"

    HOME="$home" "$program" >/dev/null 2>&1 &
    local standalone=$!
    sleep 4
    local window
    window="$(xdotool search --onlyvisible --name Sarovin | head -n 1)"
    xdotool windowmove "$window" 0 0
    sleep 1

    if (( $# == 4 )); then
        xdotool mousemove "$(awk -v s="$scale" -v x="$3" -v o="$editorX" 'BEGIN { print int(o + s * x) }')" \
            "$(awk -v s="$scale" -v y="$4" -v o="$editorY" 'BEGIN { print int(o + s * y) }')" click 1
        sleep 1.5
    fi

    xwd -root -silent >"$work/screen.xwd"
    local width height
    width="$(awk -v s="$scale" 'BEGIN { print int(840 * s + 0.5) }')"
    height="$(awk -v s="$scale" 'BEGIN { print int(660 * s + 0.5) }')"
    convert "$work/screen.xwd" -crop "${width}x${height}+${editorX}+${editorY}" +repage "$output"
    kill "$standalone"
    wait "$standalone" 2>/dev/null || true
    echo "$output: ${width} x ${height}"
}

shot 1 docs/editor.png
shot 1.5 docs/editor-150-config.png 30 17 # the CONFIG button
