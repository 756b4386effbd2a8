#!/usr/bin/env bash
# Makes the demo library "Marigold Vance" in a library folder, as the first
# start of ./run.sh does, with gigvault-cli make-demo from samples/ (the
# installed program's first start runs the same command on its installed
# samples): the update file, a tour's set lists as saved from setlist.fm, the
# demo's MP3 files, a recording read from a show folder of FLAC files, the
# pictures, and what the update file cannot carry (own recordings, a tour,
# the studio and interview boxes). Problems are reported and the rest is
# still done; the exit status is 1 after any.
#   scripts/demo-library.sh LIBRARY-FOLDER [GIGVAULT-CLI]
set -uo pipefail
dir=${1:?usage: scripts/demo-library.sh LIBRARY-FOLDER [GIGVAULT-CLI]}
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
[[ $build == /* ]] || build=$repo/$build
cli=${2:-$build/src/cli/gigvault-cli}
"$cli" --dir "$dir" make-demo "$repo/samples" >/dev/null
