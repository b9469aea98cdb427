#!/bin/sh
# The start of the built clock against a bare Qt 6 window with a menu, in
# the same run on the same X server, alternating so both meet the same
# machine load: from the start of the process to its mapped window, and to
# its first frame on the screen (the bare window's background, the clock's
# dial). Each is started at several moments of the wall clock's second.
# Prints each median and the ratios. Then the clock without a sound server
# against the clock whose server takes the connection and never answers (a
# wedged one), and how long a SIGTERM during that start takes;
# BEFORE=path/to/another/pendral starts that one once against the same
# silent server too.
#   bench/start.sh [build folder] [runs per moment]
set -eu
build=${1:-build-dev}
runs=${2:-5}
moments="0 200 400 600 800 950"

work=$(mktemp -d)
# A black root: a window shows black until its program draws.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -br -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}

# The clock runs from a folder of its own (it keeps its settings beside
# itself), on OpenAL's null device so the sound device opens as on a desktop.
cp "$build/shell/pendral" "$work/pendral"
export ALSOFT_DRIVERS=null

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v c="$1" -v b="$2" 'BEGIN { printf "%.2f", c / b }'; }

# title, then the reference's label and times file, then the measured one's:
# both medians and their ratio against the goal.
report() {
    a=$(median <"$3"); b=$(median <"$5")
    echo "$1, mapped window, median of $runs (ms):"
    printf '  %-28s%s\n  %-28s%s\n' "$2" "$a" "$4" "$b"
    awk -v b="$b" -v a="$a" 'BEGIN { printf "  ratio                       %.2f  (goal <= 1.30)\n", b / a }'
}

# One unmeasured start of each warms the file cache.
"$build/bench/bench_start_time" "$build/bench/bench_bare_window" >/dev/null
"$build/bench/bench_start_time" "$work/pendral" >/dev/null
echo "start, median of $runs per moment (ms): mapped window, first frame"
printf '  %-8s %-16s %-16s %s\n' "ms past" "bare window" "pendral" "ratio mapped, first frame"
worst=0
for at in $moments; do
    : >"$work/bare"; : >"$work/clock"
    for _ in $(seq "$runs"); do
        "$build/bench/bench_start_time" --at "$at" "$build/bench/bench_bare_window" >>"$work/bare"
        "$build/bench/bench_start_time" --at "$at" "$work/pendral" >>"$work/clock"
    done
    bm=$(cut -d' ' -f1 "$work/bare" | median); bf=$(cut -d' ' -f2 "$work/bare" | median)
    cm=$(cut -d' ' -f1 "$work/clock" | median); cf=$(cut -d' ' -f2 "$work/clock" | median)
    printf '  %-8s %-16s %-16s %s, %s\n' "$at" "$bm, $bf" "$cm, $cf" "$(ratio "$cm" "$bm")" "$(ratio "$cf" "$bf")"
    worst=$(awk -v w="$worst" -v r="$(ratio "$cf" "$bf")" 'BEGIN { print (r > w ? r : w) }')
done
echo "  worst first-frame ratio $worst  (goals: mapped <= 1.30, first frame <= 1.50)"

# The sound server: none (PULSE_SERVER names no socket), and a socket that
# takes connections and is never read.
unset ALSOFT_DRIVERS
python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(16); time.sleep(100000)' "$work/mute" &
mute=$!
trap 'kill $xvfb $mute 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do [ -S "$work/mute" ] && break; sleep 0.1; done
: >"$work/none"; : >"$work/silent"
for _ in $(seq "$runs"); do
    PULSE_SERVER=unix:$work/nobody "$build/bench/bench_start_time" "$work/pendral" >>"$work/none"
    PULSE_SERVER=unix:$work/mute "$build/bench/bench_start_time" "$work/pendral" >>"$work/silent"
done
report "the sound server" "pendral, no server" "$work/none" "pendral, a silent server" "$work/silent"
longest=0
for at in 0.05 0.1 0.2 0.3 0.5 0.8; do
    PULSE_SERVER=unix:$work/mute "$work/pendral" >/dev/null 2>&1 &
    pid=$!
    sleep "$at"
    t0=$(date +%s%N)
    kill -TERM "$pid"
    wait "$pid" 2>/dev/null || true
    took=$(( ($(date +%s%N) - t0) / 1000000 ))
    [ "$took" -le "$longest" ] || longest=$took
done
echo "  SIGTERM during that start, longest to the end (ms): $longest  (goal <= 500)"
if [ -n "${BEFORE:-}" ]; then
    mkdir -p "$work/before"
    cp "$BEFORE" "$work/before/pendral"
    echo "  before, a silent server     $(PULSE_SERVER=unix:$work/mute "$build/bench/bench_start_time" "$work/before/pendral")"
fi
