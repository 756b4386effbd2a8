#!/usr/bin/env bash
# Checks every #include "folder/..." under src/ against the layering that
# src/CMakeLists.txt declares, and fails on an include across the layers:
#   store <- concerts <- songs, recordings <- exchange, reports, stats, showfolder
#   store/jet only from app/ and cli/ (and the ui folders, through app/)
#   a core folder never includes app/, cli/ or a ui folder
#   <sub>/ui sees app/, its own core and what those depend on, no other ui folder
#   cli/ sees the whole core, never app/ or a ui folder
# The build runs it (target gv_layer_check) and so does ./test.sh.
#   scripts/check-layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# What each layer may include besides itself. Keep in step with the
# target_link_libraries of src/CMakeLists.txt and src/app/sources.cmake.
declare -A deps=(
    [store]=""
    [store/jet]="store"
    [concerts]="store"
    [songs]="concerts store"
    [recordings]="concerts store"
    [exchange]="songs recordings concerts store"
    [reports]="songs recordings concerts store"
    [stats]="songs recordings concerts store"
    [showfolder]="songs recordings concerts store"
    [app]="concerts store store/jet"
    [cli]="exchange reports stats showfolder songs recordings concerts store store/jet"
)
# A ui folder: app/ and what it sees, its own core and what that sees.
for sub in concerts songs recordings exchange reports stats; do
    deps[$sub/ui]="app ${deps[app]} $sub ${deps[$sub]}"
done
# The Dates window's Related tab sorts with the recordings core.
deps[concerts/ui]+=" recordings"
# The Recordings window adds recordings from show folders.
deps[recordings/ui]+=" showfolder songs"

table=$(for k in "${!deps[@]}"; do echo "$k=${deps[$k]}"; done)

# One pass over every include line of src/ (grep prints FILE:LINE:TEXT).
cd "$src"
grep -rn -E --include='*.cpp' --include='*.h' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . |
    awk -v table="$table" '
    BEGIN {
        n = split(table, rows, "\n")
        for (i = 1; i <= n; i++) {
            k = rows[i]; sub(/=.*/, "", k)
            v = rows[i]; sub(/^[^=]*=/, "", v)
            deps[k] = " " v " "
        }
    }
    function layer(p,   first) {
        first = p; sub(/\/.*/, "", first)
        if (!(first in deps)) return ""
        if (p ~ /^store\/jet\//) return "store/jet"
        if (index(p, first "/ui/") == 1) return first "/ui"
        return first
    }
    {
        file = $0; sub(/^\.\//, "", file)
        split(file, parts, ":"); file = parts[1]; line = parts[2]
        if (!(file in seen)) {
            seen[file] = 1
            if (layer(file) == "") {
                print "src/" file ": folder with no layer; declare it in scripts/check-layers.sh" > "/dev/stderr"
                bad = 1
            }
        }
        from = layer(file)
        if (from == "") next
        inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
        if (inc ~ /(^|\/)\.\.\//) {
            print "src/" file ":" line ": \"" inc "\": include through src/ folder names, not ../" > "/dev/stderr"
            bad = 1; next
        }
        if (inc !~ /\//) next
        to = layer(inc)
        if (to == "" || to == from || index(deps[from], " " to " ")) next
        print "src/" file ":" line ": " from "/ may not include " inc " (" to "/ is not among its dependencies:" deps[from] ")" > "/dev/stderr"
        bad = 1
    }
    END {
        if (bad) { print "Includes across the layers (see src/CMakeLists.txt)." > "/dev/stderr"; exit 1 }
    }'
