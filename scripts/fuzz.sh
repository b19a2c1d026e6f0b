#!/usr/bin/env bash
# Builds every libFuzzer target with clang (build/fuzz) and runs them side
# by side, each for FUZZ_SECONDS (default 60) on a working copy of its
# corpus. Findings land in build/fuzz/findings/<target>-*; once mended, copy
# them into the target's corpus under fuzz/ so the replay test keeps them.
# Prints the executions of each target; fails when one of them found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its fuzzer runtime come from Debian like everything else.
DRUMO_EXTRA_PKGS="clang-14 libclang-rt-14-dev" bash scripts/install-deps.sh

SECONDS_TO_RUN="${FUZZ_SECONDS:-${1:-60}}"
OUT=build/fuzz
CXX="${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}"
CC="${FUZZ_CC:-$(command -v clang-14 || command -v clang)}"
cmake -S . -B "$OUT" -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDRUMO_SANITIZE=ON -DDRUMO_FUZZ=ON -DDRUMO_TESTS=OFF >/dev/null
cmake --build "$OUT" -j"${JOBS:-$(nproc)}" --target \
    fuzz_PlanFile fuzz_LibIndex fuzz_LibPartData fuzz_Bmp fuzz_PartsList fuzz_Ini fuzz_PlanElements

# target, corpus folder below fuzz/, longest input, more seeds below fuzz/
TARGETS=(
    "PlanFile corpus 40000 corpus-elements"
    "LibIndex corpus-libindex 8192"
    "LibPartData corpus-libpartdata 4096"
    "Bmp corpus-bmp 20000"
    "PartsList corpus-partslist 8192"
    "Ini corpus-ini 8192"
    "PlanElements corpus-elements 40000 corpus"
)
mkdir -p "$OUT/findings" "$OUT/logs"
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
pids=()
for t in "${TARGETS[@]}"; do
    read -r name corpus maxlen seeds <<<"$t"
    rm -rf "$OUT/work/$name"
    mkdir -p "$OUT/work/$name"
    # The elements' target keeps one main window for all inputs, and Qt's
    # caches fill on the first ones: no leak of ours.
    leaks=1
    [ "$name" = PlanElements ] && leaks=0
    ASAN_OPTIONS="detect_leaks=$leaks:abort_on_error=1" "$OUT/fuzz/fuzz_$name" -max_total_time="$SECONDS_TO_RUN" -max_len="$maxlen" -timeout=10 -rss_limit_mb=4096 \
        -detect_leaks=$leaks -print_final_stats=1 -artifact_prefix="$OUT/findings/$name-" \
        "$OUT/work/$name" "fuzz/$corpus" ${seeds:+"fuzz/$seeds"} >"$OUT/logs/$name.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!TARGETS[@]}"; do
    read -r name _ <<<"${TARGETS[$i]}"
    # A finding is also in the log, should the exit status get lost.
    if ! wait "${pids[$i]}" || grep -q '^SUMMARY: ' "$OUT/logs/$name.log"; then
        failed=1
        echo "$name: FEHLER, siehe $OUT/logs/$name.log"
    fi
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$OUT/logs/$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "$name: $runs Durchläufe in $SECONDS_TO_RUN s"
done
exit $failed
