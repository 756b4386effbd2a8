#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed
# programs from another folder: their shared libraries resolved from the
# prefix (not the build folder), their version, a scan, the desktop entry,
# metadata, manual page and completion, and a first start of the desktop
# program on a fresh library folder (the model, the help pages and the demo
# library laid down).
#   packaging/install_test.sh BUILD-DIR VERSION
set -euo pipefail
# (No "cmd | grep -q" below: grep stops reading at the first match, and under
# pipefail the writer's broken pipe would fail the check.)
build=${1:?usage: install_test.sh BUILD-DIR VERSION}
version=${2:?usage: install_test.sh BUILD-DIR VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

build_abs=$(cd "$build" && pwd)
cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$work" # nowhere near the source or build folder

# Every program and private library finds its libraries, none in the build folder.
for f in "$prefix"/bin/* "$prefix"/lib*/gigvault/*.so* "$prefix"/lib/*/gigvault/*.so*; do
    [ -e "$f" ] || continue
    deps=$(env -u LD_LIBRARY_PATH ldd "$f") || fail "ldd $f"
    grep -q "not found" <<<"$deps" && fail "$f: $(grep 'not found' <<<"$deps")"
    grep -qF "$build_abs" <<<"$deps" && fail "$f links from the build folder: $(grep -F "$build_abs" <<<"$deps")"
    if grep "libgv_" <<<"$deps" | grep -vqF "=> $prefix/"; then
        fail "$f: the project's libraries are not the installed ones: $deps"
    fi
done
# The windows register themselves from their libraries: the program must
# load every ui library although nothing in main.cpp names one.
loads=$(env -u LD_LIBRARY_PATH ldd "$prefix/bin/gigvault") || fail "ldd gigvault"
for ui in "$prefix"/lib*/gigvault/libgv_*_ui.so*; do
    [ -e "$ui" ] || continue
    grep -qF "$(basename "$ui")" <<<"$loads" ||
        fail "gigvault does not load $(basename "$ui"): its windows would be missing"
done
unset GIGVAULT_DIR
export HOME=$work/home XDG_DATA_HOME=$work/data
mkdir -p "$HOME" "$XDG_DATA_HOME/gigvault"

[ "$("$prefix/bin/gigvault-cli" --version)" = "gigvault-cli $version" ] || fail "gigvault-cli --version"
"$prefix/bin/gigvault-cli" scan >/dev/null || fail "gigvault-cli scan"

for f in bin/gigvault share/gigvault/samples/demo-updates.txt share/man/man1/gigvault-cli.1 \
    share/bash-completion/completions/gigvault-cli \
    share/icons/hicolor/scalable/apps/org.gigvault.Gigvault.svg; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
if command -v rsvg-convert >/dev/null; then
    for s in 16 32 48 256; do
        [ -s "$prefix/share/icons/hicolor/${s}x$s/apps/org.gigvault.Gigvault.png" ] || fail "no ${s}px icon"
    done
fi
desktop-file-validate "$prefix/share/applications/org.gigvault.Gigvault.desktop" || fail "desktop entry"
appstreamcli validate --no-net "$prefix/share/metainfo/org.gigvault.Gigvault.metainfo.xml" >/dev/null ||
    fail "metainfo: $(appstreamcli validate --no-net "$prefix/share/metainfo/org.gigvault.Gigvault.metainfo.xml")"
grep -q "@GV_VERSION@" "$prefix/share/metainfo/org.gigvault.Gigvault.metainfo.xml" && fail "version not substituted"
man -l "$prefix/share/man/man1/gigvault-cli.1" >/dev/null 2>&1 || MANWIDTH=80 groff -man -Tutf8 \
    "$prefix/share/man/man1/gigvault-cli.1" >/dev/null || fail "man page"
completion=$(bash -c 'source /usr/share/bash-completion/bash_completion 2>/dev/null; source "$1"
    COMP_WORDS=(gigvault-cli make-d); COMP_CWORD=1; COMP_LINE="gigvault-cli make-d"; COMP_POINT=19
    _gigvault_cli; echo "${COMPREPLY[*]}"' - "$prefix/share/bash-completion/completions/gigvault-cli") ||
    fail "bash completion"
[ "$completion" = make-demo ] || fail "bash completion offers '$completion' for make-d"

[ "$("$prefix/bin/gigvault" --version)" = "gigvault $version" ] || fail "gigvault --version"
# The first start: GV_START_BENCH quits once the main window has shown.
out=$(QT_QPA_PLATFORM=offscreen GV_START_BENCH=1 timeout 300 "$prefix/bin/gigvault" 2>"$work/err.txt") ||
    fail "gigvault did not start: $(cat "$work/err.txt")"
grep -q "main window shown" <<<"$out" || fail "no main window: $out"
lib=$XDG_DATA_HOME/gigvault
grep -qix gvmodel.mdb <<<"$(ls "$lib")" || fail "no model database in $lib"
[ -s "$lib/Help/index.htm" ] || fail "no help pages in $lib"
grep -q "Marigold Vance" <<<"$("$prefix/bin/gigvault-cli" scan)" || fail "no demo library: $(ls "$lib")"
[ -n "$(ls "$lib/Pictures")" ] || fail "no demo pictures"
stats=$("$prefix/bin/gigvault-cli" stats "Marigold Vance" years) || fail "stats on the demo"
[ -n "$stats" ] || fail "the demo library is empty"
# The demo made from the installed samples, as scripts/demo-library.sh makes
# it from the source folder: its tour, and the show folder's recording read
# below the installed MP3 folder.
grep -q "First European Tour" <<<"$("$prefix/bin/gigvault-cli" stats "Marigold Vance" tours)" ||
    fail "the demo's tour is missing"
[ "$(sqlite3 "$lib/GV_VANCE.MDB" "SELECT COUNT(*) FROM [MP3 src] WHERE Path LIKE '%mv1988-02-12.paradiso.fm%'")" = 1 ] ||
    fail "the demo's show-folder recording is missing"
[ "$(sqlite3 "$lib/GV_VANCE.MDB" "SELECT MP3Base FROM Variables")" = "$prefix/share/gigvault/samples/mp3" ] ||
    fail "the demo's MP3 folder is not the installed one"
# A second start leaves the folder's libraries as they are.
before=$(ls "$lib")
QT_QPA_PLATFORM=offscreen GV_START_BENCH=1 timeout 300 "$prefix/bin/gigvault" >/dev/null 2>&1 || fail "second start"
[ "$(ls "$lib")" = "$before" ] || fail "second start changed the folder"
echo "install test passed"
