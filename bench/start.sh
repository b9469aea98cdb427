#!/bin/sh
# Start to mapped window of the built clock against a bare Qt 6 window with a
# menu, in the same run on the same X server, alternating so both meet the
# same machine load. Prints each median and the ratio. Then the clock
# without a sound server against the clock whose server takes the
# connection and never answers (a wedged one), and how long a SIGTERM
# during that start takes; BEFORE=path/to/another/pendral starts that one
# once against the same silent server too.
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
# title, then the reference's label and times file, then the measured one's:
# both medians and their ratio against the goal.
report() {
    a=$(median <"$3"); b=$(median <"$5")
    echo "$1, median of $runs (ms):"
    printf '  %-28s%s\n  %-28s%s\n' "$2" "$a" "$4" "$b"
    awk -v b="$b" -v a="$a" 'BEGIN { printf "  ratio                       %.2f  (goal <= 1.30)\n", b / a }'
}

: >"$work/bare"; : >"$work/clock"
# One unmeasured start of each warms the file cache.
"$build/bench/bench_start_time" "$build/bench/bench_bare_window" >/dev/null
"$build/bench/bench_start_time" "$work/pendral" >/dev/null
for _ in $(seq "$runs"); do
    "$build/bench/bench_start_time" "$build/bench/bench_bare_window" >>"$work/bare"
    "$build/bench/bench_start_time" "$work/pendral" >>"$work/clock"
done
report "start to mapped window" "bare Qt window with a menu" "$work/bare" pendral "$work/clock"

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
