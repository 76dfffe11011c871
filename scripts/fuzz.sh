#!/usr/bin/env bash
# Builds the four libFuzzer targets with clang in build-fuzz/ and runs each over its corpus in fuzz/corpus/<name>
# for a while: scripts/fuzz.sh [seconds per target, default 20] [target names, default all four].
# With 0 seconds each target only runs every input of its corpus once, making no new inputs (the test run does
# the same with the replay programs of its own build: fuzz/replay_main.cpp).
# New inputs go to a scratch folder, so the corpus in the source tree stays as it is. An input that crashes a
# target is kept in build-fuzz/crashes/<name>/ and fails the script; copy it into the target's corpus once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(ntx_reader cdx_reader dbf_reader macro)

cmake -S . -B build-fuzz -G Ninja -DZY_FUZZ=ON -DZY_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz --parallel "$(nproc)" --target $(printf 'fuzz_%s ' "${targets[@]}")

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=()
for name in "${targets[@]}"; do
    crashes="build-fuzz/crashes/$name"
    mkdir -p "$scratch/$name" "$crashes"
    extra=()
    [ "$name" = macro ] && extra=(-dict=fuzz/macro.dict)
    log="$scratch/$name.log"
    echo "fuzz_$name: ${seconds}s over fuzz/corpus/$name"
    # The scratch folder first: libFuzzer writes what it finds into the first folder only.
    length=(-max_total_time="$seconds")
    [ "$seconds" = 0 ] && length=(-runs=0)
    if ! build-fuzz/fuzz/fuzz_"$name" "${length[@]}" -rss_limit_mb=4096 -timeout=25 \
        -print_final_stats=1 -artifact_prefix="$crashes/" "${extra[@]}" "$scratch/$name" "fuzz/corpus/$name" \
        >"$log" 2>&1; then
        echo "FAILED: fuzz_$name (inputs kept in $crashes/)"
        tail -n 60 "$log"
        failed+=("$name")
        continue
    fi
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$log" | sed 's/^/  /' || true
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "Fuzz targets with findings: ${failed[*]}"
    exit 1
fi
