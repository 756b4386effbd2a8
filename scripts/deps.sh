# Debian packages the build, the program and the tests need; installed with
# apt-get when any is missing (as root, or through sudo).
GV_PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    libsqlite3-dev sqlite3
    libgtest-dev libgmock-dev
    qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl1-mesa-dev
    libtag1-dev
    libflac-dev flac
    qt6-charts-dev
    mdbtools-dev mdbtools
    nlohmann-json3-dev
    qtkeychain-qt6-dev
    fonts-dejavu-core
    python3
    clang libclang-rt-14-dev
    librsvg2-bin desktop-file-utils appstream dpkg-dev man-db bash-completion
)

gv_install_deps() {
    local missing=()
    local p
    for p in "${GV_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >&2
}
