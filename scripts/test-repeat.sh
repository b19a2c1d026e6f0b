#!/usr/bin/env bash
# Runs one half of the built tests (build/test) RUNS times in a row while
# LOAD busy processes (default: half the cores) keep the machine busy, and
# reports how often each test failed. The load is its own: started here and
# ended here, however the script ends.
#   scripts/test-repeat.sh [RUNS] [LABEL]   LABEL: xcb (default) or offscreen
# Environment: RUNS, LABEL, LOAD, JOBS (ctest's parallel jobs, default nproc).
# The log of every failed run stays in build/test-repeat/.
set -uo pipefail
cd "$(dirname "$0")/.."

RUNS="${1:-${RUNS:-20}}"
LABEL="${2:-${LABEL:-xcb}}"
CORES="$(nproc)"
LOAD="${LOAD:-$((CORES / 2))}"
JOBS="${JOBS:-$CORES}"
TST=build/test
LOGS=build/test-repeat

case "$LABEL" in
xcb | offscreen) ;;
*) echo "LABEL is xcb or offscreen, not '$LABEL'" >&2; exit 2 ;;
esac
if ! [[ "$RUNS" =~ ^[1-9][0-9]*$ && "$LOAD" =~ ^[0-9]+$ ]]; then
    echo "RUNS must be a positive number and LOAD a number" >&2
    exit 2
fi
if [ ! -f "$TST/CTestTestfile.cmake" ]; then
    echo "no tests built in $TST: make test-repeat builds them" >&2
    exit 2
fi

load=()
stop_load() {
    [ ${#load[@]} -gt 0 ] && kill "${load[@]}" 2>/dev/null
    [ ${#load[@]} -gt 0 ] && wait "${load[@]}" 2>/dev/null
    load=()
}
trap stop_load EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for ((i = 0; i < LOAD; i++)); do
    yes >/dev/null &
    load+=($!)
done

mkdir -p "$LOGS"
rm -f "$LOGS/$LABEL"-run*.log
declare -A failures
failed_runs=0
echo "$RUNS runs of the $LABEL tests, $LOAD of $CORES cores kept busy, ctest -j$JOBS"
for ((run = 1; run <= RUNS; run++)); do
    log="$LOGS/$LABEL-run$run.log"
    start=$SECONDS
    (cd "$TST" && ctest -L "$LABEL" --output-on-failure -j"$JOBS" --timeout 300) >"$log" 2>&1
    rc=$?
    summary="$(grep -E '^[0-9]+% tests passed' "$log" || true)"
    if [ $rc -eq 0 ]; then
        rm -f "$log"
        echo "run $run: ${summary:-passed} ($((SECONDS - start)) s)"
        continue
    fi
    failed_runs=$((failed_runs + 1))
    echo "run $run: ${summary:-ctest failed with $rc} ($((SECONDS - start)) s), log: $log"
    # ctest's closing list: a line "<tab>number - name (how)" a test.
    while IFS= read -r name; do
        failures["$name"]=$((${failures["$name"]:-0} + 1))
        echo "    $name"
    done < <(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^[[:space:]]\+[0-9]\+ - \(.*\) (.*)$/\1/p' "$log")
done
stop_load

echo
if [ $failed_runs -eq 0 ]; then
    echo "$RUNS of $RUNS runs of the $LABEL tests passed"
    exit 0
fi
echo "$failed_runs of $RUNS runs of the $LABEL tests failed; failures per test:"
for name in "${!failures[@]}"; do
    echo "  ${failures[$name]}/$RUNS  $name"
done | sort -k2
exit 1
