#!/usr/bin/env bash
# Points the MP3 base of every library in a folder at the demo's MP3 files
# (samples/mp3), so the demo's MP3 sources show real files. The path is read
# by sqlite3 from a file, never pasted into the statement.
#   scripts/demo-mp3-base.sh LIBRARY-FOLDER
set -euo pipefail
dir=${1:?usage: scripts/demo-mp3-base.sh LIBRARY-FOLDER}
base="$(cd "$(dirname "$0")/.." && pwd)/samples/mp3"
base_file=$(mktemp)
trap 'rm -f "$base_file"' EXIT
printf '%s' "$base" >"$base_file"
shopt -s nocaseglob nullglob
for lib in "$dir"/*.mdb; do
    case "${lib,,}" in */gvmodel.mdb) continue ;; esac
    sqlite3 "$lib" "UPDATE Variables SET MP3Base = CAST(readfile('$base_file') AS TEXT);"
done
