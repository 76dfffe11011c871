#!/usr/bin/env bash
# Installs what is missing, builds everything once with AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/; any finding fails the test that met it) and runs every test (GUI tests under the offscreen Qt
# platform):
#   1. every test case through CTest, each in a process of its own, in parallel, under this machine's locale;
#      CTest also runs each fuzz target once over every input of its corpus (fuzz/replay_main.cpp);
#   2. every test program, its tests in shuffled order in one process (a large program in parts of about 50
#      cases, gtest's shards, run side by side), under two fixed seeds, each seed under the locale of another
#      desktop: German (LANG=de_DE.UTF-8) and French, where numbers are written with a comma (what goes into a
#      file, a key or an expression must not change with it); leaks are looked for when each process ends.
# Every test program runs in a fresh temporary folder of its own (scripts/in-temp-dir.sh). Every stage runs; the
# script fails when any test of any stage failed, or when the run left a file in the source tree (outside the
# build folders). The program itself and the benchmarks are built without the sanitizers in build/
# (scripts/run.sh, bench/README.md); scripts/fuzz.sh fuzzes with clang and libFuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"
seeds=(1 3)
# The desktop locale each seed runs under ("-" keeps this machine's).
declare -A seed_locale=([1]=de_DE.UTF-8 [3]=fr_FR.UTF-8)
failed=()

# Each stage's heading tells the minutes the run has taken so far, so that a slow stage shows in the log.
stage() { printf '\n=== %s (at %d min)\n' "$*" "$((SECONDS / 60))"; }

# What the source tree holds besides its committed state, outside the build folders: changed, new and ignored
# files, one per line. Without git: every file changed since the run began.
started="$(mktemp)"
trap 'rm -f "$started"' EXIT
tree_state() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git status --porcelain --ignored --untracked-files=all -- . ':(exclude)build' ':(exclude)build-*' \
            ':(exclude).cache'
    else
        find . \( -path ./build -o -path './build-*' -o -path ./.cache \) -prune -o -type f -newer "$started" \
            -print
    fi
}
tree_before="$(tree_state)"

# Runs one test program under one shuffle seed, under the locale given ("-" for this machine's): the whole
# program, or part `shard` of `shards` parts of its cases (gtest's sharding) when it has many; its output is shown
# only when it fails.
shuffled_run() {
    local program="$1" seed="$2" locale="${3:--}" shard="${4:-0}" shards="${5:-1}" log
    [ "$locale" = - ] && locale=""
    local -a env_args=()
    [ -n "$locale" ] && env_args=(LANG="$locale" LC_ALL="$locale")
    [ "$shards" -gt 1 ] && env_args+=(GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard")
    log="$(mktemp)"
    # Line-buffered, so that the log ends at the test that was running when a crash ended the program.
    if env "${env_args[@]}" stdbuf -oL -eL scripts/in-temp-dir.sh "$program" --gtest_shuffle \
        --gtest_random_seed="$seed" >"$log" 2>&1; then
        rm -f "$log"
        return 0
    fi
    local part=""
    [ "$shards" -gt 1 ] && part="GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$shard "
    echo "FAILED: ${locale:+LANG=$locale }$part$(basename "$program") --gtest_shuffle --gtest_random_seed=$seed"
    # What failed first, then how the program ended.
    grep -n -m 8 -A 12 -e ': Failure$' -e 'ERROR: AddressSanitizer' -e 'runtime error:' "$log" | head -n 80 || true
    echo "..."
    tail -n 40 "$log"
    rm -f "$log"
    return 1
}
export -f shuffled_run

stage "Build with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZY_SANITIZE=ON -DZY_BENCH=OFF >/dev/null
cmake --build build-asan --parallel "$jobs"

# Any finding ends the program that met it with an error. Leaks are looked for where a program ends after all of
# its cases (the shuffled stage): a leak check at the end of each case's own process would double that stage's time
# and find no leak that the whole program's check does not.
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"

stage "Tests, each case alone, and the fuzz corpus (build-asan/)"
ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 ctest --test-dir build-asan --output-on-failure --parallel "$jobs" ||
    failed+=("tests")

# stdbuf (shuffled_run) puts its own library ahead of the sanitizer's run-time, which only sets the buffering.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:verify_asan_link_order=0

stage "Shuffled tests, seeds ${seeds[*]}, under de_DE.UTF-8 and fr_FR.UTF-8 (build-asan/)"
# A program with many cases runs in parts of about `shard_cases` cases each, in parallel, so that the stage does not
# end waiting for one long program; the programs with the most parts start first.
shard_cases=50
for program in $(find build-asan/tests -maxdepth 1 -type f -name 'test_*' -executable); do
    cases=$(cat "$program"\[*_tests.cmake 2>/dev/null | grep -c '^add_test' || true)
    echo "$(((cases + shard_cases - 1) / shard_cases)) $program"
done | sort -rn | while read -r shards program; do
    [ "$shards" -ge 1 ] || shards=1
    for ((shard = 0; shard < shards; shard++)); do
        for seed in "${seeds[@]}"; do echo "$program $seed ${seed_locale[$seed]} $shard $shards"; done
    done
done | xargs -P "$jobs" -n 5 bash -c 'shuffled_run "$@"' _ || failed+=("shuffled tests")

stage "Source tree left as it was"
left="$(diff <(echo "$tree_before") <(tree_state) | sed -n 's/^> /  /p' || true)"
if [ -n "$left" ]; then
    echo "The run left these in the source tree:"
    echo "$left"
    failed+=("files left in the source tree")
fi

if [ ${#failed[@]} -ne 0 ]; then
    stage "FAILED: ${failed[*]}"
    exit 1
fi
stage "All tests passed"
