#!/usr/bin/env bash
# Builds the benchmarks and runs them on a real X server of their own: Xvfb
# with openbox, the main window shown and maximised, as a user has it. Both
# servers are stopped when the run ends, however it ends.
set -euo pipefail
cd "$(dirname "$0")/.."

DRUMO_EXTRA_PKGS="xvfb openbox x11-utils" bash scripts/install-deps.sh

cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDRUMO_BENCH=ON -DDRUMO_TESTS=OFF >/dev/null
cmake --build build/bench -j"${JOBS:-$(nproc)}"

xvfb_pid="" wm_pid=""
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

# Xvfb names the first free display itself.
exec {fd}< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!"; wait)
read -r _ xvfb_pid <&"$fd"
read -r display <&"$fd"
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
wm_pid=$!
# The window manager is up once it has taken the screen.
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
    sleep 0.05
done

for b in build/bench/bench_*; do
    "$b" "$@"
done
