#!/usr/bin/env bash
# The project's one entry point:
#   ./dev.sh run    installs what is missing, builds the viewer alone, and starts it with the
#                   sample files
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
if [ "$1" = run ]; then
    # The viewer and what it links, without the tests and benchmarks.
    cmake --build --preset "$preset" -j "$(nproc)" --target tolvar
else
    cmake --build --preset "$preset" -j "$(nproc)"
fi

case "$1" in
    run) exec build/default/bin/tolvar ;;
    test | asan) ctest --preset "$preset" ;;
    bench) bench/run-all.sh build/default ;;
esac
