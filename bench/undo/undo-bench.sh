#!/usr/bin/env bash
# Times the import's copy of the benchmark library (10,000 concerts,
# 120,000 tracks) and the undo that puts it back.
#   bench/undo/undo-bench.sh [BUILD_DIR]
# Build first: cmake --build BUILD_DIR --target gv-genlib gv-bench-undo
set -euo pipefail
BUILD=${1:-build}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
"$BUILD/bench/gv-genlib" --seed 1 --concerts 10000 --songs 1500 --live 100000 \
    --recordings 8000 --tracks 120000 "$WORK/GV_BENCH.MDB" "Bench"
echo "library: $(( $(stat -c %s "$WORK/GV_BENCH.MDB") / 1024 / 1024 )) MB"
sync
"$BUILD/bench/undo/gv-bench-undo" "$WORK/GV_BENCH.MDB"
