#!/usr/bin/env bash
# Installs the Debian packages that building, testing, the format check and the screenshot need.
# Idempotent and quick when everything is already there.
set -euo pipefail

packages=(
    g++ cmake ninja-build
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
    libgl-dev libvulkan-dev
    # fontconfig's own interface: the program loads the font configuration ahead of Qt.
    libfontconfig-dev pkg-config
    fonts-liberation
    # Liberation Sans 2 is compiled into the executable; the font tests run on DejaVu alone
    # and list fonts with fontconfig's fc-list.
    fonts-liberation2 fonts-dejavu-core fontconfig
    # Hamlib's rigctld with its dummy radio: the real daemon the radio tests talk to.
    libhamlib-utils
    # The install test validates the desktop entry and the metainfo with the real validators.
    desktop-file-utils appstream
    # The Wayland test runs the program under weston's headless back end.
    weston qt6-wayland
    # The accessibility test reads the real window from the desktop's accessibility bus:
    # an X server, a session bus, the bus itself and the client library screen readers use.
    xvfb xauth dbus at-spi2-core python3 python3-pyatspi
    # The formatter that scripts/check-format.sh checks with, and that formats what changes.
    clang-format-14
)
# Extra package groups, named on the command line: "screenshot", "fuzz", "package".
for group in "$@"; do
    case "$group" in
        screenshot) packages+=(xvfb xauth x11-apps imagemagick faketime) ;;
        fuzz) packages+=(clang libclang-rt-14-dev) ;;
        # Building the Debian package and judging it as the archive does; man checks its
        # manual page.
        package) packages+=(dpkg-dev debhelper lintian man-db) ;;
        *) echo "unknown package group: $group" >&2; exit 2 ;;
    esac
done
missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
