#!/usr/bin/env bash
# Runs every benchmark of a build folder: bench/run-all.sh build/default
set -euo pipefail
build="${1:-build/default}"
export QT_QPA_PLATFORM=offscreen
status=0
for exe in "$build"/bench/*_bench; do
    [ -x "$exe" ] || continue
    echo "== $(basename "$exe")"
    "$exe" || status=1
done
exit $status
