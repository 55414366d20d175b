#!/usr/bin/env bash
# Runs the fuzz targets of a fuzzing build (build-asan/, made by "tools/setup.sh test") and keeps
# what they find in the repository:
#   tools/fuzz.sh SECONDS [TARGET...]
#   tools/fuzz.sh --runs INPUTS [TARGET...]
# Each target (all of them when none is named: StateChunk PresetFile MidiMapFile MidiStream
# ProgramChangeRecall RendererInput) runs for SECONDS, or until it has tried INPUTS inputs, from its
# corpus in tests/fuzz/corpus/TARGET. The corpus keeps the inputs it had and gains the new ones
# that add coverage to them. A crash or broken expectation leaves its input in
# tests/fuzz/findings/TARGET/ to be fixed and kept. The last lines of each run (coverage,
# features, executions) are printed.
set -euo pipefail

cd "$(dirname "$0")/.."
usage="usage: tools/fuzz.sh SECONDS|--runs INPUTS [TARGET...]"
if [[ "${1:-}" == "--runs" ]]; then
    limit=(-runs="${2:?$usage}")
    shift 2
else
    limit=(-max_total_time="${1:?$usage}")
    shift
fi
targets=("$@")
(( ${#targets[@]} > 0 )) || targets=(StateChunk PresetFile MidiMapFile MidiStream RendererInput ProgramChangeRecall)

for target in "${targets[@]}"; do
    fuzzer="build-asan/tests/fuzz/sarovin_fuzz_$target"
    corpus="tests/fuzz/corpus/$target"
    findings="tests/fuzz/findings/$target"
    mkdir -p "$corpus" "$findings"
    log="$(mktemp)"
    before="$(mktemp -d)"
    cp -R "$corpus/." "$before/"

    echo "== $target: ${limit[*]}"
    status=0
    ASAN_OPTIONS=detect_leaks=1 "$fuzzer" "${limit[@]}" -max_len=8192 -timeout=30 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
    # Where coverage started, where it ended, and the run at which it last grew: a plateau shows
    # as a last growth long before the end.
    grep -E '^#[0-9]+[[:space:]]+INITED' "$log" | head -n 1 || true
    grep -E '^#[0-9]+[[:space:]]+NEW' "$log" | tail -n 1 | sed 's/^/last growth: /' || true
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
    if (( status != 0 )); then
        echo "$target stopped with status $status; its input is in $findings:"
        grep -E 'ERROR|expectation|SUMMARY' "$log" | head -n 5 || true
    fi

    # Keep the inputs the corpus had, and of the new ones those that add coverage to them.
    "$fuzzer" -merge=1 -max_len=8192 -timeout=30 -rss_limit_mb=4096 -artifact_prefix="$findings/" "$before" "$corpus" >/dev/null 2>&1
    rm -rf "$corpus"
    mv "$before" "$corpus"
    chmod 755 "$corpus"
    echo "$target corpus: $(find "$corpus" -type f | wc -l) inputs"
    rm -f "$log"
done
