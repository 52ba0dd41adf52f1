#!/usr/bin/env bash
# Two days and nights with the window open, in about five minutes: the real executable with the
# largest schedule and the on-air marking on, under a clock that runs 600 times as fast
# (libfaketime). Not part of CI: it takes minutes and wants a quiet machine.
#
#   bench/soak.sh [build folder]        # default build/default; needs the targets tolvar,
#                                       # make_large_files, tolvar_probe and tolvar_soak_watch
#
# SOAK_SPEED (600), SOAK_MINUTES (2880) and SOAK_START ("2026-03-06 21:00:00", UTC) change the
# run. The watch plugin (bench/soak/SoakWatch.cpp) checks, once in every minute of the clock,
# every row's cue and notes against its own rule judged at that minute. At the end this script
# checks that
#   - no minute was left out between the first checked one and the last,
#   - no row was ever marked other than its rule says,
#   - the rows marked at the end are those a fresh start at that minute marks (the tests' probe,
#     in a second process whose clock starts at that minute and runs at normal speed),
#   - the peak resident memory (VmHWM) at the end is within 1 MiB of the one after the first
#     hour of the clock,
# prints the figures and exits non-zero when one of them fails. Logs stay in SOAK_KEEP if set.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
speed=${SOAK_SPEED:-600}
minutes=${SOAK_MINUTES:-2880}
start=${SOAK_START:-2026-03-06 21:00:00}
faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1

for needed in "$build/bin/tolvar" "$build/bin/make_large_files" \
    "$build/probe/styles/libtolvar_probe.so" "$build/soak/styles/libtolvar_soak_watch.so" \
    "$faketime_lib"; do
    [ -e "$needed" ] || {
        echo "soak: $needed is missing (build the targets tolvar make_large_files tolvar_probe" \
            "tolvar_soak_watch; scripts/install-deps.sh screenshot installs faketime)" >&2
        exit 2
    }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bin/make_large_files" "$work" >/dev/null
# The installation as users have it: the executable beside tolvar.csv and read.txt.
cp "$build/bin/tolvar" "$work/tolvar"
log=$work/soak.log

echo "soak: $minutes minutes of the clock from $start UTC at $speed times the speed" \
    "($(wc -c <"$work/tolvar.csv") bytes, $(($(wc -l <"$work/tolvar.csv") - 1)) rows)"
real_start=$(date +%s)
# The watch closes the window after the last minute; the timeout is for a program that hangs.
set +e
env QT_QPA_PLATFORM=offscreen TZ=UTC \
    QT_PLUGIN_PATH="$PWD/$build/soak" QT_STYLE_OVERRIDE=tolvarsoak \
    TOLVAR_SOAK_MINUTES="$minutes" \
    LD_PRELOAD="$faketime_lib" FAKETIME="@$start x$speed" \
    timeout $((minutes * 60 * 3 / speed + 120)) "$work/tolvar" --on-air >"$log" 2>"$work/soak.err"
status=$?
set -e
real_seconds=$(($(date +%s) - real_start))
[ -n "${SOAK_KEEP:-}" ] && mkdir -p "$SOAK_KEEP" && cp "$log" "$work/soak.err" "$SOAK_KEEP/"

failed=0
fail() {
    echo "soak: FAILED: $*"
    failed=1
}
[ "$status" -eq 0 ] || fail "the program ended with status $status"
grep -q '^END ' "$log" || fail "the watch did not reach its last minute"

first=$(awk '$1 == "START" {print $2}' "$log")
last=$(awk '$1 == "END" {print $2}' "$log")
checked=$(grep -c '^MINUTE ' "$log" || true)
gaps=$(grep -c '^GAP ' "$log" || true)
wrong_minutes=$(awk '$1 == "MINUTE" && $5 != 0' "$log" | wc -l)
span=0
if [ -n "$first" ] && [ -n "$last" ]; then
    span=$((($(date -ud "${last/T/ }" +%s) - $(date -ud "${first/T/ }" +%s)) / 60 + 1))
fi
echo "soak: real time ${real_seconds} s; clock checked from $first to $last UTC:" \
    "$checked minutes of $span, $gaps gaps, $wrong_minutes minutes with a row marked wrongly"
[ "$checked" -eq "$span" ] && [ "$gaps" -eq 0 ] || fail "minutes were left out"
grep '^GAP ' "$log" | head -5 || true
[ "$wrong_minutes" -eq 0 ] || fail "rows were marked other than their rules say"
grep '^WRONG ' "$log" | head -5 || true
awk '$1 == "MINUTE" {
        if (min == "" || $3 + $4 < min) min = $3 + $4
        if ($3 + $4 > max) max = $3 + $4
        changes += (prev != "" && prev != $3 " " $4); prev = $3 " " $4
        if (NR > 1 && (tmin == "" || $6 < tmin)) tmin = $6
        if ($6 > tmax) tmax = $6
    }
    END {
        printf "soak: rows on air per minute %d to %d; the counts changed at %d minutes\n", min, max, changes
        printf "soak: ticks of Timer1 per minute of the clock %d to %d\n", tmin, tmax
    }' "$log"

# Memory: the peak after the first hour of the clock against the peak at the end.
hour_hwm=$(awk '$1 == "MEMORY" {n++} $1 == "MEMORY" && n == 2 {print $3}' "$log")
end_hwm=$(awk '$1 == "MEMORY" {v = $3} END {print v}' "$log")
echo "soak: memory by the hour of the clock (VmHWM / VmRSS, kB):"
awk '$1 == "MEMORY" {printf "  %s  %s / %s\n", $2, $3, $4}' "$log" |
    awk 'NR <= 3 || NR % 12 == 1 {print} {last = $0} END {print last}' | uniq
if [ -n "$hour_hwm" ] && [ -n "$end_hwm" ]; then
    growth=$((end_hwm - hour_hwm))
    echo "soak: peak after the first hour $hour_hwm kB, at the end $end_hwm kB: $growth kB more"
    [ "$growth" -le 1024 ] || fail "the peak grew by more than 1 MiB"
else
    fail "no memory figures"
fi

# The rows marked at the end against a fresh start at that minute.
if [ -n "$last" ]; then
    env QT_QPA_PLATFORM=offscreen TZ=UTC \
        QT_PLUGIN_PATH="$PWD/$build/probe" QT_STYLE_OVERRIDE=tolvarprobe \
        TOLVAR_PROBE_ROWS=1 TOLVAR_PROBE_QUIT=1 \
        LD_PRELOAD="$faketime_lib" FAKETIME="@${last/T/ }:05" \
        timeout 60 "$work/tolvar" --on-air >"$work/fresh.log" 2>"$work/fresh.err" ||
        fail "the fresh start failed"
    awk '$1 == "MARKED" {$1 = "ROW"; print}' "$log" >"$work/marked-long"
    awk '$1 == "ROW"' "$work/fresh.log" >"$work/marked-fresh"
    if cmp -s "$work/marked-long" "$work/marked-fresh"; then
        echo "soak: at $last the long run and a fresh start mark the same $(wc -l <"$work/marked-fresh") rows"
    else
        fail "at $last the long run marks $(wc -l <"$work/marked-long") rows, a fresh start" \
            "$(wc -l <"$work/marked-fresh")"
        diff "$work/marked-long" "$work/marked-fresh" | head -10 || true
    fi
    [ -n "${SOAK_KEEP:-}" ] && cp "$work/fresh.log" "$SOAK_KEEP/"
fi

[ "$failed" -eq 0 ] && echo "soak: passed"
exit "$failed"
