#!/usr/bin/env bash
# Builds the schematic-file reader's libFuzzer target with clang and runs it
# on a working copy of fuzz/corpus for FUZZ_SECONDS (default 60). Findings
# land in build/fuzz/findings; once fixed, copy them into fuzz/corpus so the
# replay test keeps them.
set -euo pipefail
cd "$(dirname "$0")/.."

# clang and its fuzzer runtime come from Debian like everything else.
DRUMO_EXTRA_PKGS="clang-14 libclang-rt-14-dev pkgconf" bash scripts/install-deps.sh

SECONDS_TO_RUN="${FUZZ_SECONDS:-${1:-60}}"
OUT=build/fuzz
mkdir -p "$OUT/work" "$OUT/findings"

CXX="${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++)}"
QT_FLAGS=$(pkg-config --cflags --libs Qt6Core)

"$CXX" -std=c++20 -g -O1 -fPIC -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I. fuzz/PlanFileFuzz.cpp editor/PlanFile.cpp elements/Records.cpp platform/Win1252.cpp \
    $QT_FLAGS -o "$OUT/PlanFileFuzz"

"$OUT/PlanFileFuzz" -max_total_time="$SECONDS_TO_RUN" -max_len=40000 -timeout=10 \
    -artifact_prefix="$OUT/findings/" "$OUT/work" fuzz/corpus
