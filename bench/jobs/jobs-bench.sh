#!/usr/bin/env bash
# Times the library-wide jobs on the generated benchmark library and on ten
# times its size, each next to sqlite3 producing the same rows from the same
# library with the same page cache (the SQL beside this script), run in
# pairs (job, sqlite3, job, sqlite3 ...). Prints per job and size the
# median wall and CPU times, the median of the pair ratios (goal: at most
# 1.25), the peak resident memory (/usr/bin/time, goal: under 50 MB) and
# the growth from 1x to 10x (goal: at most 11x).
#   bench/jobs/jobs-bench.sh [BUILD_DIR] [--work DIR] [--runs N] [--sizes "1 10"]
#                            [--jobs "summary full xref years tours"] [--all]
# (--jobs may also name textxref, the "Text Xref" report; not run by default)
# --work DIR keeps the generated libraries in DIR/1x and DIR/10x (outside
# the source tree) for the next run; the 10x library takes minutes to make.
# --all also runs every other library-wide job (the other reports, the
# other statistics, find, export, import) once per size for its peak
# memory and growth; these have no sqlite3 counterpart here.
# --app PATH also times the desktop program's start with the library as its
# default (GV_START_BENCH=2, offscreen; goal: under 0.5 s, and under 1 s at
# 10x): the program prints when its main window has shown and when the
# default library's windows are open with the event loop idle, then exits
# through its main window's close. Printed: the medians of those two
# in-process figures and of the whole process (exec to exit: wall, CPU,
# peak memory).
# Build first (Release or RelWithDebInfo):
#   cmake --build BUILD_DIR --target gv-genlib gigvault-cli
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
BUILD=${1:-build}
shift || true
WORKDIR=
RUNS=3
SIZES="1 10"
JOBS="summary full xref years tours"
ALL=
APP=
while [ $# -gt 0 ]; do
    case "$1" in
    --work) WORKDIR=$2; shift 2 ;;
    --runs) RUNS=$2; shift 2 ;;
    --sizes) SIZES=$2; shift 2 ;;
    --jobs) JOBS=$2; shift 2 ;;
    --all) ALL=1; shift ;;
    --app) APP=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
GENLIB=$BUILD/bench/gv-genlib
CLI=$(cd "$(dirname "$BUILD/src/cli/gigvault-cli")" && pwd)/gigvault-cli
if [ -n "$WORKDIR" ]; then
    mkdir -p "$WORKDIR"
    WORK=$(cd "$WORKDIR" && pwd)
else
    WORK=$(mktemp -d)
    trap 'rm -rf "$WORK"' EXIT
fi

# library SCALE: makes (or reuses) the library of that size in $WORK/SCALEx.
library() {
    local scale=$1 dir=$WORK/${1}x
    local opts="--seed 1 --concerts $((10000 * scale)) --songs $((1500 * scale)) --live $((100000 * scale)) --recordings $((8000 * scale)) --tracks $((120000 * scale))"
    mkdir -p "$dir"
    if [ "$(cat "$dir/options" 2>/dev/null)" != "$opts" ] || [ ! -f "$dir/GV_BENCH.MDB" ]; then
        rm -f "$dir/GV_BENCH.MDB"
        # shellcheck disable=SC2086
        "$GENLIB" $opts "$dir/GV_BENCH.MDB" "Bench" >/dev/null
        echo "$opts" >"$dir/options"
    fi
}

sqlOf() {
    case "$1" in
    summary) echo "$HERE/summary-one-line.sql" ;;
    full) echo "$HERE/full-listing.sql" ;;
    xref) echo "$HERE/xls-xref.sql" ;;
    years) echo "$HERE/stats-years.sql" ;;
    tours) echo "$HERE/stats-tours.sql" ;;
    textxref) echo "$HERE/text-xref.sql" ;;
    esac
}

# timed FILE CMD...: appends "wall peak-kB cpu" of one run to FILE.
timed() {
    local file=$1
    shift
    /usr/bin/time -f "%e %M %U %S" -o "$file.one" "$@" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt" || {
        echo "failed: $*" >&2
        cat "$WORK/stderr.txt" >&2
        exit 1
    }
    awk '{ printf "%s %s %.2f\n", $1, $2, $3 + $4 }' "$file.one" >>"$file"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
col() { awk -v c="$2" '{ print $c }' "$1"; }
pairRatios() { paste -d' ' <(col "$1" "$3") <(col "$2" "$3") | awk '{ print ($2 > 0 ? $1 / $2 : 0) }' | median; }

printf "%-8s %4s %9s %9s %9s %9s %7s %7s %8s\n" job size "job s" "sqlite s" "job cpu" "sql cpu" ratio "cpu r" "peak MB"
for scale in $SIZES; do
    library "$scale"
    dir=$WORK/${scale}x
    lib=$dir/GV_BENCH.MDB
    mkdir -p "$dir/xref"
    cat "$lib" >/dev/null # the same warm file cache for both
    for name in $JOBS; do
        rm -f "$dir/$name.job" "$dir/$name.sql"
        case "$name" in
        summary) cmd=(report "$lib" Recordings "Summary, one line" "$dir/out.txt" --overwrite) ;;
        full) cmd=(report "$lib" Recordings "Full listing, title order" "$dir/out.txt" --overwrite) ;;
        xref) cmd=(report "$lib" "Cross reference" "XLS Xref" "$dir/xref/" --overwrite) ;;
        textxref) cmd=(report "$lib" "Cross reference" "Text Xref" "$dir/out.txt" --overwrite) ;;
        years | tours) cmd=(stats "$lib" "$name") ;;
        esac
        for ((i = 0; i < RUNS; i++)); do
            timed "$dir/$name.job" "$CLI" --dir "$dir" "${cmd[@]}"
            timed "$dir/$name.sql" sh -c "sqlite3 -batch '$lib' < '$(sqlOf "$name")' > '$dir/sql-out.txt'"
        done
        printf "%-8s %3sx %9s %9s %9s %9s %7.2f %7.2f %8d\n" "$name" "$scale" \
            "$(col "$dir/$name.job" 1 | median)" "$(col "$dir/$name.sql" 1 | median)" \
            "$(col "$dir/$name.job" 3 | median)" "$(col "$dir/$name.sql" 3 | median)" \
            "$(pairRatios "$dir/$name.job" "$dir/$name.sql" 1)" \
            "$(pairRatios "$dir/$name.job" "$dir/$name.sql" 3)" \
            "$(( $(col "$dir/$name.job" 2 | sort -n | tail -1) / 1024 ))"
    done
    if [ -n "$APP" ]; then
        # A folder of its own holding the library (a hard link) as its default.
        appdir=$dir/app
        mkdir -p "$appdir"
        ln -f "$lib" "$appdir/GV_BENCH.MDB"
        printf '"1","Bench"\r\n' >"$appdir/gvDefLib.txt"
        rm -f "$dir/start.job" "$dir/start.shown" "$dir/start.ready"
        for ((i = 0; i < RUNS; i++)); do
            timed "$dir/start.job" env GV_START_BENCH=2 QT_QPA_PLATFORM=offscreen "$APP" --dir "$appdir"
            awk '/main window shown after/ { print $5 / 1000 }' "$WORK/stdout.txt" >>"$dir/start.shown"
            awk '/main window ready after/ { print $5 / 1000 }' "$WORK/stdout.txt" >>"$dir/start.ready"
        done
        printf "%-20s %3sx shown %6s s  ready %6s s  process %6s s %6s s cpu %5d MB\n" "start" "$scale" \
            "$(median <"$dir/start.shown")" "$(median <"$dir/start.ready")" \
            "$(col "$dir/start.job" 1 | median)" "$(col "$dir/start.job" 3 | median)" \
            "$(( $(col "$dir/start.job" 2 | sort -n | tail -1) / 1024 ))"
    fi
    if [ -n "$ALL" ]; then
        rm -f "$dir"/other-*.job "$dir/GV_EMPTY.MDB"
        "$CLI" --dir "$dir" create "Empty" >/dev/null
        others=(
            "report-date-order|report|$lib|Recordings|Summary, date order|$dir/out.txt|--overwrite"
            "report-dates-tracks|report|$lib|Recordings|Summary, dates & tracks|$dir/out.txt|--overwrite"
            "report-booklet|report|$lib|Recordings|Booklet listing|$dir/out.txt|--overwrite"
            "report-web|report|$lib|Recordings|Web listing|$dir/out.htm|--overwrite"
            "report-mp3|report|$lib|Recordings|MP3 listing|$dir/out.txt|--overwrite"
            "report-dates|report|$lib|Dates|$dir/out.txt|--overwrite"
            "report-songs|report|$lib|Songs|$dir/out.txt|--overwrite"
            "report-setlists|report|$lib|SetLists|$dir/out.txt|--overwrite"
            "report-wanted|report|$lib|Inquiry|Concerts Wanted|$dir/out.txt|--overwrite"
            "report-info|report|$lib|Inquiry|Information table|$dir/out.txt|--overwrite"
            "report-announce|report|$lib|Inquiry|Announcements|$dir/out.txt|--overwrite"
            "report-textxref|report|$lib|Cross reference|Text Xref|$dir/out.txt|--overwrite"
            "stats-songs|stats|$lib|songs"
            "stats-undated|stats|$lib|undated"
            "find|find|$lib|Hall"
            "export|export|$lib|$dir/Updates.txt"
            "import|import|$dir/GV_EMPTY.MDB|$dir/Updates.txt|--add-all|--log|$dir/log.txt"
        )
        for o in "${others[@]}"; do
            IFS='|' read -r -a parts <<<"$o"
            name=${parts[0]}
            timed "$dir/other-$name.job" "$CLI" --dir "$dir" "${parts[@]:1}"
            printf "%-20s %3sx %9s s %9s s cpu %8d MB\n" "$name" "$scale" "$(col "$dir/other-$name.job" 1)" \
                "$(col "$dir/other-$name.job" 3)" "$(( $(col "$dir/other-$name.job" 2) / 1024 ))"
        done
    fi
done

if [[ " $SIZES " == *" 1 "* && " $SIZES " == *" 10 "* ]]; then
    echo
    echo "growth from 1x to 10x (goal: at most 11x):"
    for f in "$WORK"/1x/*.job; do
        base=$(basename "$f" .job)
        [ -f "$WORK/10x/$base.job" ] || continue
        w1=$(col "$f" 1 | median) w10=$(col "$WORK/10x/$base.job" 1 | median)
        c1=$(col "$f" 3 | median) c10=$(col "$WORK/10x/$base.job" 3 | median)
        awk -v n="$base" -v w1="$w1" -v w10="$w10" -v c1="$c1" -v c10="$c10" 'BEGIN {
            printf "%-20s wall %6.2f -> %7.2f s (%5.2fx)   cpu %6.2f -> %7.2f s (%5.2fx)\n",
                n, w1, w10, (w1 > 0 ? w10 / w1 : 0), c1, c10, (c1 > 0 ? c10 / c1 : 0) }'
    done
fi
