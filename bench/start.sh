#!/bin/sh
# Start to mapped window of the built clock against a bare Qt 6 window with a
# menu, in the same run on the same X server, alternating so both meet the
# same machine load. Prints each median and the ratio.
#   bench/start.sh [build folder] [runs]
set -eu
build=${1:-build-dev}
runs=${2:-9}
display=:${START_DISPLAY:-97}

Xvfb "$display" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
export DISPLAY=$display XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The clock runs from a folder of its own (it keeps its settings beside
# itself), on OpenAL's null device so the sound device opens as on a desktop.
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/shell/pendral" "$work/pendral"
export ALSOFT_DRIVERS=null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

: >"$work/bare"; : >"$work/clock"
# One unmeasured start of each warms the file cache.
"$build/bench/bench_start_time" "$build/bench/bench_bare_window" >/dev/null
"$build/bench/bench_start_time" "$work/pendral" >/dev/null
for _ in $(seq "$runs"); do
    "$build/bench/bench_start_time" "$build/bench/bench_bare_window" >>"$work/bare"
    "$build/bench/bench_start_time" "$work/pendral" >>"$work/clock"
done
bare=$(median <"$work/bare")
clock=$(median <"$work/clock")
echo "start to mapped window, median of $runs (ms):"
echo "  bare Qt window with a menu  $bare"
echo "  pendral                     $clock"
awk -v c="$clock" -v b="$bare" 'BEGIN { printf "  ratio                       %.2f  (goal <= 1.30)\n", c / b }'
