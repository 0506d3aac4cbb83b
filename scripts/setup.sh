#!/bin/bash
# Shared by run.sh and test.sh: installs what a fresh Debian 12 machine lacks
# (as root, or through sudo) and builds the project in build/ through the
# CMake presets (CMakePresets.json).
set -euo pipefail

GLYPHCUT_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Where the release preset builds.
GLYPHCUT_BUILD="$GLYPHCUT_ROOT/build"

GLYPHCUT_PACKAGES=(
    build-essential cmake ninja-build
    qt6-base-dev libgl-dev
    fontconfig fonts-dejavu-core fonts-liberation
    xvfb xauth openbox
    scdoc groff-base man-db appstream desktop-file-utils shared-mime-info
    libglib2.0-bin xdg-utils bash-completion zsh dpkg-dev xdotool x11-utils
    fp-compiler xfonts-utils kbd
    clang-format-14
)

glyphcut_install() {
    local missing=() package
    for package in "${GLYPHCUT_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "These packages are missing; install them as root: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# glyphcut_build [PRESET]: configures and builds with a preset, release
# unless named.
glyphcut_build() {
    local preset="${1:-release}"
    (cd "$GLYPHCUT_ROOT" && cmake --preset "$preset" && cmake --build --preset "$preset" -j"$(nproc)")
}
