#!/usr/bin/env bash
# Renders the real window under Xvfb with the bundled sample files and saves it as
# docs/screenshot.png, a second time started with --on-air after a search (typed by the
# tests' probe plugin) as docs/screenshot-on-air.png, and a third time started with
# --only-on-air as docs/screenshot-on-now.png.  Usage: scripts/screenshot.sh [build-folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/default}"
scripts/install-deps.sh screenshot
[ -x "$build/bin/tolvar" ] && [ -d "$build/probe" ] ||
    { cmake --preset default >/dev/null && cmake --build --preset default --target tolvar tolvar_probe; }

work=$(mktemp -d)
trap 'kill "${app:-}" "${xvfb:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$build/bin/tolvar" "$work/"
cp assets/samples/tolvar.csv assets/samples/read.txt "$work/"

display=:97
Xvfb "$display" -screen 0 1280x860x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
# shot <file> [VAR=value ...] -- [program arguments]: starts the program with those variables,
# waits for its window, saves it, ends it.
shot() {
    local file=$1
    shift
    local vars=()
    while [ "$1" != "--" ]; do vars+=("$1"); shift; done
    shift
    env "${vars[@]}" DISPLAY=$display QT_QPA_PLATFORM=xcb "$work/tolvar" "$@" >/dev/null 2>&1 &
    app=$!
    for _ in $(seq 50); do
        DISPLAY=$display xwd -silent -name "TOLVAR Viewer von Zirbelquast" >/dev/null 2>&1 && break
        sleep 0.2
    done
    sleep 2 # let the clock tick once
    DISPLAY=$display xwd -silent -name "TOLVAR Viewer von Zirbelquast" | convert xwd:- "$file"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    echo "wrote $file"
}
shot docs/screenshot.png --
# The probe plugin types the search; it draws like the default style. The clock is set to a
# Monday afternoon (UTC), when the rows in view after the search are partly on the air.
shot docs/screenshot-on-air.png QT_PLUGIN_PATH="$PWD/$build/probe" QT_STYLE_OVERRIDE=tolvarprobe \
    TOLVAR_PROBE_SEARCH=Tamarind FAKETIME="@2026-12-14 13:10:00" TZ=UTC \
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 -- --on-air
# The "on now" list: started with --only-on-air at the same minute, only the rows on air (tinted)
# or starting within the hour (an outlined bar) are shown.
shot docs/screenshot-on-now.png FAKETIME="@2026-12-14 13:10:00" TZ=UTC \
    LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 -- --only-on-air
