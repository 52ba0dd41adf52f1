#!/usr/bin/env bash
# Runs every benchmark of a build folder, then prints every figure with its floor, its ratio
# and its budget in one table:
#   bench/run-all.sh [build-folder]        (default: build/default)
# TOLVAR_BENCH_RUNS=<n> runs each measured action n times (each benchmark has its own default).
# Exits non-zero when a benchmark failed a check or a budget.
set -uo pipefail
build="${1:-build/default}"
export QT_QPA_PLATFORM=offscreen

log="$(mktemp)"
trap 'rm -f "$log"' EXIT

status=0
found=0
for exe in "$build"/bench/*_bench; do
    [ -x "$exe" ] || continue
    found=1
    echo "== $(basename "$exe")"
    # Qt's notice about XDG_RUNTIME_DIR says nothing about the figures.
    "$exe" 2>&1 | grep --line-buffered -v '^QStandardPaths: ' | tee -a "$log"
    [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
if [ "$found" -eq 0 ]; then
    echo "no benchmarks in $build/bench: build them first" >&2
    exit 1
fi

echo
echo "== Budgets: each figure, what it is measured against, the ratio and the budget"
grep -E '^(RATIO|MEMORY|BLOCKS) ' "$log" | awk -F ' [|] ' '
    {
        kind = substr($1, 1, 6); sub(/ +$/, "", kind)
        what = substr($1, 9)
        if (kind == "BLOCKS") {
            # what | median | <= 100 ms | verdict
            printf "%-62s %10s  %-44s %10s  %6s  %-8s %s\n", what, $2, "(no floor: absolute limit)", "", "", $3, $4
        } else {
            # what | figure | reference | reference figure | ratio | <= budget | verdict
            printf "%-62s %10s  %-44s %10s  %6s  %-8s %s\n", what, $2, $3, $4, $5, $6, $7
        }
    }'
held=$(grep -cE '^(RATIO|MEMORY|BLOCKS) .*[|] holds$' "$log")
exceeded=$(grep -cE '^(RATIO|MEMORY|BLOCKS) .*[|] EXCEEDED$' "$log")
echo
echo "budgets: $held held, $exceeded exceeded"
[ "$exceeded" -eq 0 ] || status=1
exit $status
