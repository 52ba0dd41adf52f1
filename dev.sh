#!/usr/bin/env bash
# The project's one entry point:
#   ./dev.sh run    installs what is missing, builds, and starts the viewer with the sample files
#   ./dev.sh test   installs what is missing, builds, and runs every test
#   ./dev.sh asan   the same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./dev.sh bench  builds and runs every benchmark
set -euo pipefail
cd "$(dirname "$0")"

preset=default
case "${1:-}" in
    run | test | bench) ;;
    asan) preset=asan ;;
    *) echo "usage: $0 run|test|asan|bench" >&2; exit 2 ;;
esac

scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"

case "$1" in
    run) exec build/default/bin/tolvar ;;
    test | asan) ctest --preset "$preset" ;;
    bench) bench/run-all.sh build/default ;;
esac
