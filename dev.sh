#!/usr/bin/env bash
# The project's one entry point:
#   ./dev.sh run    installs what is missing, builds the viewer alone, and starts it with the
#                   sample files
#   ./dev.sh test   installs what is missing, builds, and runs every test
#   ./dev.sh asan   the same tests, built with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./dev.sh bench  builds and runs every benchmark
#   ./dev.sh install    builds the viewer alone (release) and installs it for the current user:
#                       program folder, command, menu entry, icons (see scripts/install.sh)
#   ./dev.sh uninstall  removes what install put there, and never a user's own files
#   ./dev.sh package    builds the Debian package build/package/tolvar_<version>_<arch>.deb
#                       (see scripts/build-package.sh)
set -euo pipefail
cd "$(dirname "$0")"

preset=default
case "${1:-}" in
    run | test | bench) ;;
    asan) preset=asan ;;
    install) preset=release ;;
    uninstall) exec scripts/install.sh uninstall ;;
    package)
        scripts/install-deps.sh package
        exec scripts/build-package.sh
        ;;
    *) echo "usage: $0 run|test|asan|bench|install|uninstall|package" >&2; exit 2 ;;
esac

scripts/install-deps.sh
cmake --preset "$preset" >/dev/null
if [ "$1" = run ] || [ "$1" = install ]; then
    # The viewer and what it links, without the tests and benchmarks.
    cmake --build --preset "$preset" -j "$(nproc)" --target tolvar
else
    cmake --build --preset "$preset" -j "$(nproc)"
fi

case "$1" in
    run) exec build/default/bin/tolvar ;;
    install) exec scripts/install.sh install build/release ;;
    test | asan) ctest --preset "$preset" ;;
    bench) bench/run-all.sh build/default ;;
esac
