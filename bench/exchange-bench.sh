#!/usr/bin/env bash
# Times export, import into an empty library and re-import into the full
# library on a generated library, next to sqlite3's own dump and rebuild of
# the same library, and reports the ratios and peak memory.
#   bench/exchange-bench.sh [BUILD_DIR] [--scale N | --10x] [--work DIR] [GENLIB OPTIONS...]
# --scale N multiplies every count of the standard library by N (songs too),
# to see how time and memory grow with the library; --10x is --scale 10
# (100,000 concerts, 1,000,000 set-list rows, 1,200,000 tracks: minutes,
# run it with nice). --work DIR keeps the work files in DIR (outside the
# source tree) and reuses the library generated there by an earlier run.
# --no-sqlite leaves out sqlite3's dump and rebuild (slow at 10x).
# --growth runs the standard library and the 10x one back to back (in DIR/1x
# and DIR/10x of --work DIR, without sqlite3) and reports how much each step
# grew: the goal is at most 11x the time for ten times the data, and under
# 50 MB of peak memory at both sizes.
# Build first (Release for real figures): cmake --build BUILD_DIR --target gv-genlib gigvault-cli
set -euo pipefail
BUILD=${1:-build}
shift || true
SCALE=1
WORKDIR=
NOSQLITE=
GROWTH=
while [ $# -gt 0 ]; do
    case "$1" in
    --growth) GROWTH=1; shift ;;
    --scale) SCALE=$2; shift 2 ;;
    --10x) SCALE=10; shift ;;
    --work) WORKDIR=$2; shift 2 ;;
    --no-sqlite) NOSQLITE=1; shift ;;
    *) break ;;
    esac
done
OPTS=("$@")
if [ -n "$GROWTH" ]; then
    [ -n "$WORKDIR" ] || { echo "--growth needs --work DIR" >&2; exit 2; }
    "$0" "$BUILD" --scale 1 --work "$WORKDIR/1x" --no-sqlite
    "$0" "$BUILD" --10x --work "$WORKDIR/10x" --no-sqlite
    echo "growth from 1x to 10x (limit 11x; peak memory limit 50 MB):"
    for step in export import reimport; do
        read -r w1 m1 u1 s1 <"$WORKDIR/1x/$step.t"
        read -r w10 m10 u10 s10 <"$WORKDIR/10x/$step.t"
        awk -v n="$step" -v w1="$w1" -v w10="$w10" -v c1="$u1 $s1" -v c10="$u10 $s10" \
            -v m1="$m1" -v m10="$m10" 'BEGIN {
            split(c1, a, " "); split(c10, b, " "); c1 = a[1] + a[2]; c10 = b[1] + b[2]
            printf "%-10s wall %6.2f -> %7.2f s (%5.2fx)   cpu %6.2f -> %7.2f s (%5.2fx)   peak %d / %d MB\n",
                n, w1, w10, w10 / w1, c1, c10, c10 / c1, m1 / 1024, m10 / 1024 }'
    done
    exit 0
fi
[ ${#OPTS[@]} -eq 0 ] && OPTS=(--seed 1 --concerts $((10000 * SCALE)) --songs $((1500 * SCALE))
    --live $((100000 * SCALE)) --recordings $((8000 * SCALE)) --tracks $((120000 * SCALE)))
GENLIB=$BUILD/bench/gv-genlib
CLI=$BUILD/src/cli/gigvault-cli
if [ -n "$WORKDIR" ]; then
    WORK=$WORKDIR
    mkdir -p "$WORK"
    # a library generated with other options is not reused
    if [ "$(cat "$WORK/options" 2>/dev/null)" != "${OPTS[*]}" ]; then
        rm -f "$WORK/GV_BENCH.MDB" "$WORK/options"
    fi
    rm -f "$WORK/GV_EMPTY.MDB" "$WORK/rebuilt.db" "$WORK/Updates.txt"
else
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
fi

LIB=$WORK/GV_BENCH.MDB
EMPTY=$WORK/GV_EMPTY.MDB
if [ ! -f "$LIB" ]; then
    "$GENLIB" "${OPTS[@]}" "$LIB" "Bench"
    echo "${OPTS[*]}" >"$WORK/options"
fi
"$CLI" --dir "$WORK" create "Empty" >/dev/null

# run NAME CMD...: wall seconds, peak resident kB and CPU seconds (user,
# system) into $WORK/NAME.t; CPU time varies less than wall time on a
# shared machine.
run() {
    local name=$1
    shift
    /usr/bin/time -f "%e %M %U %S" -o "$WORK/$name.t" "$@"
}
secs() { cut -d' ' -f1 "$WORK/$1.t"; }
peak() { cut -d' ' -f2 "$WORK/$1.t"; }
cpu() { awk '{ printf "%.2f", $3 + $4 }' "$WORK/$1.t"; }

sync
if [ -z "$NOSQLITE" ]; then
    run dump sh -c "sqlite3 '$LIB' .dump > /dev/null"
    sqlite3 "$LIB" .dump > "$WORK/dump.sql"
    run rebuild sh -c "sqlite3 '$WORK/rebuilt.db' < '$WORK/dump.sql'"
else
    echo "0 0 0 0" >"$WORK/dump.t"
    echo "0 0 0 0" >"$WORK/rebuild.t"
    : >"$WORK/dump.sql"
fi
run export "$CLI" --dir "$WORK" export "$LIB" "$WORK/Updates.txt" >/dev/null
run import "$CLI" --dir "$WORK" import "$EMPTY" "$WORK/Updates.txt" --add-all --log "$WORK/log1.txt" >/dev/null
run reimport "$CLI" --dir "$WORK" import "$LIB" "$WORK/Updates.txt" --skip-all --log "$WORK/log2.txt" >/dev/null

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
echo "library: ${OPTS[*]}"
echo "update file: $(wc -c <"$WORK/Updates.txt") bytes; dump: $(wc -c <"$WORK/dump.sql") bytes"
printf "%-22s %8s s %8s MB\n" "sqlite3 .dump" "$(secs dump)" "$(( $(peak dump) / 1024 ))"
printf "%-22s %8s s %8s MB\n" "sqlite3 rebuild" "$(secs rebuild)" "$(( $(peak rebuild) / 1024 ))"
printf "%-22s %8s s %8s MB %8s s cpu   %s x dump (limit 3)\n" "export" "$(secs export)" \
    "$(( $(peak export) / 1024 ))" "$(cpu export)" "$(ratio "$(secs export)" "$(secs dump)")"
printf "%-22s %8s s %8s MB %8s s cpu   %s x rebuild (limit 5)\n" "import into empty" \
    "$(secs import)" "$(( $(peak import) / 1024 ))" "$(cpu import)" \
    "$(ratio "$(secs import)" "$(secs rebuild)")"
printf "%-22s %8s s %8s MB %8s s cpu   %s x rebuild (limit 5)\n" "re-import into full" \
    "$(secs reimport)" "$(( $(peak reimport) / 1024 ))" "$(cpu reimport)" \
    "$(ratio "$(secs reimport)" "$(secs rebuild)")"
