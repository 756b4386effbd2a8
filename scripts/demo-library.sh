#!/usr/bin/env bash
# Makes the demo library "Marigold Vance" in a library folder, as the first
# start of ./run.sh does: the update file samples/demo-updates.txt, a tour's
# set lists as saved from setlist.fm, the demo's MP3 files, a recording read
# from a show folder of FLAC files, pictures, and
# what the update file cannot carry (scripts/demo-own.sh). Problems are
# reported and the rest is still done; the exit status is 1 after any.
#   scripts/demo-library.sh LIBRARY-FOLDER [GIGVAULT-CLI]
set -uo pipefail
dir=${1:?usage: scripts/demo-library.sh LIBRARY-FOLDER [GIGVAULT-CLI]}
cd "$(dirname "$0")/.."
cli=${2:-${BUILD_DIR:-build}/src/cli/gigvault-cli}
failed=0
if ! "$cli" --dir "$dir" create "Marigold Vance" >/dev/null; then
    echo "Could not make the demo library in $dir" >&2
    exit 1
fi
"$cli" --dir "$dir" import "Marigold Vance" samples/demo-updates.txt --add-all \
    --log "$dir/demo-import-log.txt" >/dev/null ||
    { echo "The demo import reported a problem; see $dir/demo-import-log.txt" >&2; failed=1; }
"$cli" --dir "$dir" import-setlistfm "Marigold Vance" samples/demo-setlistfm.json --add-all \
    --log "$dir/demo-setlistfm-log.txt" >/dev/null ||
    { echo "The demo's setlist.fm import reported a problem; see $dir/demo-setlistfm-log.txt" >&2; failed=1; }
scripts/demo-mp3-base.sh "$dir" || { echo "Could not set the demo's MP3 folder" >&2; failed=1; }
# A recording added straight from a show folder of FLAC files (below the MP3
# base), its tracks linked to the concert and its files checked.
"$cli" --dir "$dir" add-recording "Marigold Vance" samples/mp3/mv1988-02-12.paradiso.fm \
    --yes --new-songs >/dev/null || { echo "Could not add the demo's show folder" >&2; failed=1; }
scripts/demo-own.sh "$dir" "$cli" ||
    { echo "Could not mark the demo's own recordings and tour" >&2; failed=1; }
mkdir -p "$dir/Pictures" && cp -n samples/pictures/* "$dir/Pictures/" ||
    { echo "Could not copy the demo's pictures" >&2; failed=1; }
exit $failed
