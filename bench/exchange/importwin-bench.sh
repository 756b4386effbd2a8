#!/usr/bin/env bash
# The Import/Export window's speed: an import of the large generated update
# file through the window against the same import through gigvault-cli
# (both into a fresh empty library), and the unlinked-picture search.
#   bench/exchange/importwin-bench.sh [BUILD_DIR] [GENLIB OPTIONS...]
# Build first: cmake --build BUILD_DIR --target gv-genlib gigvault-cli \
#   gv-bench-unlinked gv-bench-import-window
set -euo pipefail
BUILD=${1:-build}
shift || true
OPTS=("$@")
[ ${#OPTS[@]} -eq 0 ] && OPTS=(--seed 1 --concerts 10000 --songs 1500 --live 100000
    --recordings 8000 --tracks 120000)
GENLIB=$BUILD/bench/gv-genlib
CLI=$BUILD/src/cli/gigvault-cli
WINDOW=$BUILD/bench/exchange/gv-bench-import-window
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

"$GENLIB" "${OPTS[@]}" "$WORK/GV_BENCH.MDB" "Bench" >/dev/null
"$CLI" --dir "$WORK" export "$WORK/GV_BENCH.MDB" "$WORK/Updates.txt" >/dev/null

fresh() {
    rm -f "$WORK"/GV_EMPTY.MDB
    "$CLI" --dir "$WORK" create "Empty" >/dev/null
}
wall() { /usr/bin/time -f "%e" -o "$WORK/t" "$@" >/dev/null; cat "$WORK/t"; }

# The window asks the user about every record the import asks about and
# commits before each question; so does gigvault-cli --ask, answered "a"
# every time: the same import. --add-all (no questions) for reference.
fresh
CLI_S=$(wall sh -c "yes a | '$CLI' --dir '$WORK' import '$WORK/GV_EMPTY.MDB' '$WORK/Updates.txt' \
    --ask --log '$WORK/log-cli.txt' 2>/dev/null")
fresh
ALL_S=$(wall "$CLI" --dir "$WORK" import "$WORK/GV_EMPTY.MDB" "$WORK/Updates.txt" --add-all \
    --log "$WORK/log-all.txt")
# The window's figure runs from the click on "&Start" to the closing
# message, as the user waits for it; the program's own start (Qt, fonts,
# the main window) is shown apart.
fresh
WIN_OUT=$(QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e" -o "$WORK/t" "$WINDOW" \
    "$WORK/GV_EMPTY.MDB" "$WORK/Updates.txt" "$WORK/log-win.txt" 2>/dev/null)
WIN_S=$(sed -n 's/^window import: \([0-9.]*\) s.*/\1/p' <<<"$WIN_OUT")
echo "import through gigvault-cli --ask: $CLI_S s   (--add-all: $ALL_S s)"
echo "import through the window:         $WIN_S s   (whole program run: $(cat "$WORK/t") s)"
awk -v w="$WIN_S" -v c="$CLI_S" 'BEGIN { printf "window / command line: %.2f\n", (c > 0 ? w / c : 0) }'
cmp -s <(grep -v "^Update file read" "$WORK/log-cli.txt") \
    <(grep -v "^Update file read" "$WORK/log-win.txt") && echo "logs: equal" || echo "logs: differ"
"$BUILD/bench/exchange/gv-bench-unlinked"
