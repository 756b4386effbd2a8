#!/usr/bin/env bash
# Installs what is missing, checks the includes against the layers and the
# formatting, builds the test programs and runs every test through ctest:
# first the core tests under the address and undefined-behaviour sanitizers,
# then the rest of the suite (command line, windows, install) on a normal
# build; each test program is built and run once (the benchmarks are not
# built). With ctest arguments, or the sanitizer pass skipped, the normal
# build runs the whole suite.
#   ./test.sh            all tests
#   ./test.sh -L store   ctest arguments are passed on (sanitizer pass skipped)
# GV_SKIP_SANITIZE=1 skips the sanitizer pass, GV_SKIP_FORMAT=1 the format check.
set -euo pipefail
cd "$(dirname "$0")"
# scripts/deps.sh lists the Debian packages; apt-get installs any that are missing.
source ./scripts/deps.sh
gv_install_deps

# An include across the layers (a ui folder including another, a core folder
# including app/ or a ui folder) fails the run before anything is built.
scripts/check-layers.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen

# clang-format, when installed, must find nothing to change.
scripts/check-format.sh

PROGRAMS=gv_test_programs
if [ $# -eq 0 ] && [ "${GV_SKIP_SANITIZE:-0}" != 1 ]; then
    # Line tables are all a sanitizer's report needs (file and line per frame).
    cmake -S . -B "$BUILD_DIR-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DGV_SANITIZE=ON -DGV_BUILD_UI=OFF -DGV_BUILD_BENCH=OFF >/dev/null
    cmake --build "$BUILD_DIR-asan" -j "$JOBS" --target gv_core_test_programs
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        ctest --test-dir "$BUILD_DIR-asan" --output-on-failure -j "$JOBS" -L core
    # The core tests have run; the normal pass builds and runs the others.
    PROGRAMS=gv_other_test_programs
    set -- -LE core
fi

# Line tables only (-g1): backtraces keep functions, files and lines, and the
# build needs about a fifth less compile time than with full debug info.
# run.sh keeps whatever the build folder was configured with.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGV_BUILD_UI=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "$PROGRAMS"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@"
