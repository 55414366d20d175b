#!/usr/bin/env bash
# Sarovin against the swh-lv2 peer chain inside a real DAW: Ardour (package ardour), run headless by
# ardour7-lua with its dummy backend, times the built LV2 plug-in with its default settings and the
# peers of tools/benchmarks/ardour-peers.lua in one session, each track first in turn, on one core:
#   tools/benchmarks/ardour-benchmark.sh [LV2-FOLDER] [ROUNDS]
# LV2-FOLDER holds Sarovin.lv2 (build/Sarovin_artefacts/Release/LV2 by default); each setting runs
# ROUNDS times (3 by default), 8 s timed each, and the medians are printed.
set -euo pipefail

cd "$(dirname "$0")/../.."
bundles="$(realpath "${1:-build/Sarovin_artefacts/Release/LV2}")"
rounds="${2:-3}"
command -v ardour7-lua > /dev/null || { echo "ardour7-lua not found: install the package ardour" >&2; exit 1; }
[[ -d "$bundles/Sarovin.lv2" ]] || { echo "no Sarovin.lv2 in $bundles" >&2; exit 1; }

# Ardour's configuration and caches go to a folder of their own, removed at the end.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf "%-6s %-14s %18s %18s %8s\n" cycle "first track" "Sarovin ns/frame" "peers ns/frame" ratio
run=0
for block in 256 1024; do
    for order in sarovin-first peers-first; do
        results="$work/results"
        : > "$results"
        for (( round = 1; round <= rounds; ++round )); do
            run=$(( run + 1 ))
            XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" LV2_PATH="$bundles:/usr/lib/lv2" \
                SAROVIN_SESSION="$work/session$run" SAROVIN_BLOCK="$block" SAROVIN_ORDER="$order" \
                taskset -c 1 ardour7-lua tools/benchmarks/ardour-peers.lua 2>&1 | awk '$1 == "result"' >> "$results"
        done
        [[ -s "$results" ]] || { echo "Ardour gave no result for a cycle of $block in the order $order" >&2; exit 1; }
        ours="$(awk '{ print $3 }' "$results" | median)"
        theirs="$(awk '{ print $4 }' "$results" | median)"
        ratio="$(awk '{ printf "%.3f\n", $3 / $4 }' "$results" | median)"
        printf "%-6s %-14s %18s %18s %8s\n" "$block" "${order%-first}" "$ours" "$theirs" "$ratio"
    done
done
echo "ratio: Sarovin / peer chain, the median of the rounds' ratios (goal: at most 0.5)"
