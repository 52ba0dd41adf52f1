#!/usr/bin/env bash
# Builds the Debian package and tries it as a user would, on this machine: lintian must report
# no error and no warning; the package is installed with apt, runs, reads a schedule from the
# user's data folder (and the samples from /usr/share/tolvar without one), and leaves no file
# behind once purged.
#
#   scripts/check-package.sh [BUILD_DIR [DEB]]
#
# builds the package with scripts/build-package.sh, or takes the package file DEB as it is.
# The installed program is watched through the probe style plugin of the tests, built in
# BUILD_DIR (build/default by default), which prints what the window loaded.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
deb=${2:-}

die() {
    echo "check-package.sh: $*" >&2
    exit 1
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

scripts/install-deps.sh package
[ -n "$deb" ] || deb=$(scripts/build-package.sh | tail -n 1)
deb=$(realpath "$deb")
echo "== $deb"

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb"

if dpkg-query -W -f='${Status}' tolvar 2>/dev/null | grep -q "install ok installed"; then
    die "tolvar is installed already: purge it first (apt-get purge tolvar)"
fi
echo "== apt-get install $deb"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -qq --no-install-recommends "$deb"
files=$(mktemp)
temp=$(mktemp -d)
trap 'rm -rf "$files" "$temp"; $sudo apt-get purge -y -qq tolvar >/dev/null 2>&1 || true' EXIT
dpkg -L tolvar >"$files"

echo "== tolvar --version"
version=$(dpkg-query -W -f='${Version}' tolvar)
[ "$(command -v tolvar)" = /usr/bin/tolvar ] || die "tolvar is not /usr/bin/tolvar"
[ "$(tolvar --version)" = "tolvar $version" ] || die "tolvar --version: $(tolvar --version)"

cmake --build "$build" --target tolvar_probe >/dev/null
# Runs the installed program once, offscreen, and prints the probe's TABLE and NOTES lines.
run_installed() {
    env QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="$(pwd)/$build/probe" \
        QT_STYLE_OVERRIDE=tolvarprobe TOLVAR_PROBE_QUIT=1 \
        HOME="$temp/home" XDG_DATA_HOME="$1" XDG_DATA_DIRS=/usr/local/share:/usr/share \
        timeout 120 tolvar | grep -E '^(TABLE|NOTES|MESSAGE) '
}
mkdir -p "$temp/home"

echo "== the samples from /usr/share/tolvar, with an empty user folder"
samples=$(run_installed "$temp/empty")
echo "$samples"
sample_rows=$(($(grep -c . /usr/share/tolvar/tolvar.csv) - 1))
grep -qE "^TABLE $sample_rows [0-9]+$" <<<"$samples" || die "the samples were not loaded"
! grep -q '^MESSAGE' <<<"$samples" || die "messages with the samples"

echo "== a schedule in the user's folder"
mkdir -p "$temp/data/tolvar"
printf 'kHz;Zeit UTC;Tage;Land;Station;Sprache\r\n5000;0000-2400;1234567;USA;Zeitzeichen;-\r\n6070;0800-1600;67;D;Testfunk;D\r\n' \
    >"$temp/data/tolvar/tolvar.csv"
printf 'Meine Notizen\r\n' >"$temp/data/tolvar/read.txt"
mine=$(run_installed "$temp/data")
echo "$mine"
[ "$mine" = "$(printf 'TABLE 2 6\nNOTES 14')" ] || die "the user's schedule was not loaded"

echo "== apt-get purge tolvar"
$sudo apt-get purge -y -qq tolvar
left=()
while IFS= read -r path; do
    [ -e "$path" ] || [ -L "$path" ] || continue
    # A folder that other packages share stays, as it should.
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
        continue
    fi
    [ "$path" = /. ] || left+=("$path")
done <"$files"
[ ${#left[@]} -eq 0 ] || die "left after the purge: ${left[*]}"
echo "The package builds, passes lintian, runs and leaves nothing behind."
