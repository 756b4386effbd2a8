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
cmake --build "$BUILD_DIR" -j "$(nproc)" --target gigvault gigvault-cli

dir=""
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    [ "${args[$i]}" = "--dir" ] && [ $((i + 1)) -lt ${#args[@]} ] && dir=${args[$((i + 1))]}
done
[ -z "$dir" ] && dir=${GIGVAULT_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/gigvault}

cli="$BUILD_DIR/src/cli/gigvault-cli"
if ! ls "$dir" 2>/dev/null | grep -iv '^gvmodel\.mdb$' | grep -qi '\.mdb$'; then
    echo "First start: making the demo library in $dir" >&2
    scripts/demo-library.sh "$dir" "$cli" || echo "The demo library may be incomplete (see above)" >&2
fi

exec "$BUILD_DIR/src/gigvault" "$@"
