#!/usr/bin/env bash
# Runs fuzz targets for a given time each:  fuzz/run.sh <seconds> [target ...]
# Without targets every built target runs, one after the other. Each starts from its seed
# corpus in fuzz/corpus/<target>/ plus what earlier runs found (build/fuzz/corpus/<target>/,
# never committed); findings land in build/fuzz/artifacts/<target>/ and the log in
# build/fuzz/logs/<target>.log. The last line per target sums up the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh <seconds> [target ...]}
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for exe in build/fuzz/*_fuzzer; do
        name=$(basename "$exe")
        targets+=("${name%_fuzzer}")
    done
fi

status=0
for target in "${targets[@]}"; do
    exe=build/fuzz/${target}_fuzzer
    [ -x "$exe" ] || { echo "$exe is not built (run fuzz/build.sh)" >&2; exit 2; }
    work=build/fuzz/corpus/$target
    artifacts=build/fuzz/artifacts/$target/
    log=build/fuzz/logs/$target.log
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    options=()
    case "$target" in
        # These targets draw widgets: the system's font configuration keeps caches between
        # inputs that leak detection reports as leaks, and scanning after nearly every input
        # makes the run ten times slower. The sanitizer test run checks these paths for leaks.
        notes_reader | notes_search | schedule_search) options+=(-detect_leaks=0) ;;
    esac
    set +e
    export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
    "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
        ${options[@]+"${options[@]}"} \
        -artifact_prefix="$artifacts" "$work" "fuzz/corpus/$target" >"$log" 2>&1
    rc=$?
    set -e
    runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -1 || true)
    last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
    echo "$target: exit $rc; ${runs:-no summary}; last: ${last:-none}"
    [ $rc -eq 0 ] || status=1
done
exit $status
