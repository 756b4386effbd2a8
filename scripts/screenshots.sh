#!/usr/bin/env bash
# Screenshots of Gigvault at its default window sizes, for checking the
# layout by eye: the main window, then every child window and each of its
# tabs, on a virtual 1600x1000 display with a fresh copy of the demo library.
#   scripts/screenshots.sh OUTDIR
#   SCREEN=640x480 scripts/screenshots.sh OUTDIR    a small screen
# The program is driven only by keys (menu access keys, Ctrl+PageDown
# between tabs), as a user would.
set -euo pipefail
out=${1:?usage: scripts/screenshots.sh OUTDIR}
cd "$(dirname "$0")/.."
mkdir -p "$out"
out=$(cd "$out" && pwd)

missing=()
command -v Xvfb >/dev/null || missing+=(xvfb)
command -v xdotool >/dev/null || missing+=(xdotool)
command -v import >/dev/null || missing+=(imagemagick)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

BUILD_DIR=${BUILD_DIR:-build}
if [ ! -x "$BUILD_DIR/src/gigvault" ] || [ ! -x "$BUILD_DIR/src/cli/gigvault-cli" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGV_BUILD_UI=ON >/dev/null
    cmake --build "$BUILD_DIR" -j2
fi

# A fresh demo library, and a home of its own so that no kept window
# position or setting of an earlier run changes the default sizes.
work=$(mktemp -d)
lib="$work/library"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
cli="$BUILD_DIR/src/cli/gigvault-cli"
scripts/demo-library.sh "$lib" "$cli"

display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
screen=${SCREEN:-1600x1000}
Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break || sleep 0.1; done

"$BUILD_DIR/src/gigvault" --dir "$lib" >"$work/program.log" 2>&1 &
program=$!
xdotool search --sync --onlyvisible --name "Gigvault" >/dev/null
sleep 3 # past the splash window: the widest window is the main window
main_window=""
widest=0
for id in $(xdotool search --onlyvisible --name "Gigvault"); do
    width=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null | sed -n 's/^WIDTH=//p')
    if [ -n "$width" ] && [ "$width" -gt "$widest" ]; then
        widest=$width
        main_window=$id
    fi
done
# The program starts maximised; without a window manager the virtual
# display does not do that, so the main window is given the screen here.
xdotool windowmove "$main_window" 0 0 windowsize "$main_window" "${screen%x*}" "${screen#*x}"
sleep 1

shot() { # NAME: the whole screen once the program has drawn
    sleep 1
    import -window root "$out/$1.png"
    echo "$out/$1.png"
}
keys() {
    xdotool key --clearmodifiers "$@"
    sleep 0.7
}
# Shows the child window through the main window's View menu (Alt+V and
# the access key), then each tab from the first one.
child() { # NAME ACCESS-KEY TAB...
    local name=$1 key=$2
    shift 2
    keys alt+v "$key"
    local first=1
    for tab in "$@"; do
        [ $first -eq 0 ] && keys ctrl+Next
        first=0
        shot "$name-$tab"
    done
}

shot open-library
keys Return # the Open Library window's Ok: the demo library opens
sleep 3
shot main
child dates d details performances tours related pictures
child songs s details dates recordings sounds
child recordings r details tracks categories related covers mp3
# "Add from folder..." (Edit menu) on the demo's show folder: its path typed
# into the folder chooser, the preview shot, then Cancel (Esc).
keys alt+e f
xdotool type --delay 20 "$PWD/samples/mp3/mv1988-02-12.paradiso.fm"
keys Return
sleep 1
shot recordings-add-from-folder
keys Escape
child reports p type
keys alt+v o
shot options
keys Escape
# The demo's pictures: the Paradiso concert and the recording from it
# (rows clicked where the default layout puts them), then the Information
# window from its toolbar button.
click_at() { # X Y
    xdotool mousemove "$1" "$2" click 1
    sleep 0.7
}
keys alt+v r
keys ctrl+Prior
click_at 145 150
shot recordings-covers-paradiso
keys alt+v d
click_at 345 248
shot dates-pictures-paradiso
click_at 264 37
shot info-info
keys ctrl+Next
shot info-announcements
keys ctrl+Next
shot info-about

# The Import/Export window from its toolbar button, and its tabs.
click_at 297 37
shot import-export
keys ctrl+Next
shot import-import
keys ctrl+Next
shot import-linkup

# The Statistics window from the main window's own View menu (the child
# windows' View menus do not list it), then its tabs.
click_at 58 8
keys t
shot statistics-songs
keys ctrl+Next
shot statistics-years
keys ctrl+Next
shot statistics-tours

# The Reports window's preview: a Dates report written and shown in the
# program's own viewer after "Do you want to look at the report now?" Yes.
xdotool windowfocus "$main_window"
keys alt+v p
keys alt+d
click_at 389 198 # the Filename box where the default layout puts it
xdotool type --delay 20 "$work/dates-report.txt"
click_at 607 467 # Start (Alt+S also names the Songs choice)
sleep 2
keys Return # "Report completed successfully!"
keys alt+y  # "Do you want to look at the report now?" Yes (No is its default)
sleep 1
shot reports-preview

# The Find window on top of the others, after "&Find" showed the first hit.
xdotool windowfocus "$main_window"
keys alt+v f
xdotool type --delay 60 "the"
keys Return
shot find

