#!/usr/bin/env bash
# Installs what is missing, builds Gigvault and starts it.
#   ./run.sh [--dir DIR]   library folder: DIR, else $GIGVAULT_DIR, else ~/.local/share/gigvault
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/deps.sh
gv_install_deps

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGV_BUILD_UI=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

if [ -x "$BUILD_DIR/src/gigvault" ]; then
    exec "$BUILD_DIR/src/gigvault" "$@"
fi
echo "The desktop program is not built yet; the command-line tool is $BUILD_DIR/src/cli/gigvault-cli" >&2
exec "$BUILD_DIR/src/cli/gigvault-cli" "$@" scan
