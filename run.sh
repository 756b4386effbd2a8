#!/usr/bin/env bash
# Installs what is missing, builds Gigvault and starts it.
#   ./run.sh [--dir DIR]   library folder: DIR, else $GIGVAULT_DIR, else
#                          $XDG_DATA_HOME/gigvault (~/.local/share/gigvault)
# On first start (a library folder without libraries) a demo library,
# "Marigold Vance", is made from samples/demo-updates.txt.
set -euo pipefail
cd "$(dirname "$0")"
# scripts/deps.sh lists the Debian packages; apt-get installs any that are missing.
source ./scripts/deps.sh
gv_install_deps

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGV_BUILD_UI=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

dir=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    [ "${args[$i]}" = "--dir" ] && [ $((i + 1)) -lt ${#args[@]} ] && dir=${args[$((i + 1))]}
done
[ -z "$dir" ] && dir=${GIGVAULT_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/gigvault}

cli="$BUILD_DIR/src/cli/gigvault-cli"
if ! ls "$dir" 2>/dev/null | grep -iv '^gvmodel\.mdb$' | grep -qi '\.mdb$'; then
    echo "First start: making the demo library in $dir" >&2
    "$cli" --dir "$dir" create "Marigold Vance" >/dev/null
    "$cli" --dir "$dir" import "Marigold Vance" samples/demo-updates.txt --add-all \
        --log "$dir/demo-import-log.txt" >/dev/null || echo "The demo import reported a problem; see $dir/demo-import-log.txt" >&2
    # A tour's set lists as saved from setlist.fm, merged the same way.
    "$cli" --dir "$dir" import-setlistfm "Marigold Vance" samples/demo-setlistfm.json --add-all \
        --log "$dir/demo-setlistfm-log.txt" >/dev/null || echo "The demo's setlist.fm import reported a problem; see $dir/demo-setlistfm-log.txt" >&2
    # The demo's MP3 sources show the tiny files of samples/mp3.
    scripts/demo-mp3-base.sh "$dir" || echo "Could not set the demo's MP3 folder" >&2
    # A recording added straight from a show folder of FLAC files (below
    # the MP3 base), its tracks linked to the concert and its files checked.
    "$cli" --dir "$dir" add-recording "Marigold Vance" samples/mp3/mv1988-02-12.paradiso.fm \
        --yes --new-songs >/dev/null || echo "Could not add the demo's show folder" >&2
    # Some recordings are the collector's own, for the Statistics window.
    scripts/demo-own.sh "$dir" || echo "Could not mark the demo's own recordings" >&2
    # The demo's pictures go into the new library's picture folder.
    mkdir -p "$dir/Pictures"
    cp -n samples/pictures/* "$dir/Pictures/"
fi

exec "$BUILD_DIR/src/gigvault" "$@"
