#!/bin/bash
# What the clock costs while it waits: the built program, the reference
# bench_bare_window (a bare Qt window with a menu: what the toolkit and the X
# connection cost by themselves) and `xclock -update 1`, side by side on one
# Xvfb, each process's CPU (utime + stime of the whole process, from /proc)
# over the same window of time, as a share of one core, and its resident
# memory at the end.
#   bench/idle.sh [build folder] [seconds]
# Then the screen-saver run ("/S"), and with BEFORE=path/to/another/pendral
# that program's beside it; SAVER=only measures only that.
# Then the same on a PulseAudio and a PipeWire of its own (servers.sh);
# SERVERS=only measures only those, SERVERS=no leaves them out.
# SETTLE (seconds, default 3) is how long all three run before the measurement.
set -eu
build=${1:-build-dev}
seconds=${2:-60}
settle=${SETTLE:-3}
hz=$(getconf CLK_TCK)
work=$(mktemp -d)
servers=()
cleanup() {
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
cp "$build/shell/pendral" "$work/pendral"
if [ -n "${BEFORE:-}" ]; then mkdir "$work/before" && cp "$BEFORE" "$work/before/pendral"; fi
export XDG_RUNTIME_DIR=$work

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_mib() { awk '/^VmRSS/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status"; }
share() { echo "scale=4; $1 * 100 / $hz / $seconds" | bc; }    # ticks over the seconds measured

start_server() {    # display size
    Xvfb ":$1" -screen 0 "$2x24" -noreset -nolisten tcp >/dev/null 2>&1 &
    servers+=($!)
    for _ in $(seq 50); do DISPLAY=":$1" xdpyinfo >/dev/null 2>&1 && return; sleep 0.1; done
}

# Runs the clock (with its arguments), the reference and xclock on one
# display, lets them settle, measures them over the same seconds and prints
# one line.
measure() {    # label display size clock-arguments...
    local label=$1 display=$2 size=$3
    shift 3
    [ -n "${KEEP_SERVER:-}" ] || start_server "$display" "$size"
    DISPLAY=":$display" ALSOFT_DRIVERS=${DRIVERS:-null} "${PROGRAM:-$work/pendral}" "$@" >/dev/null 2>&1 &
    local clock=$!
    # The reference fills the screen wherever the clock does.
    local whole=
    [ $# -eq 0 ] || whole=fullscreen
    DISPLAY=":$display" "$build/bench/bench_bare_window" $whole >/dev/null 2>&1 &
    local reference=$!
    DISPLAY=":$display" xclock -update 1 >/dev/null 2>&1 &
    local xclock=$!
    sleep "$settle"
    if ! kill -0 "$clock" 2>/dev/null ||
       { [ -n "${HOSTED:-}" ] && ! "$work/pendral" --help 2>/dev/null | grep -q -- --root; }; then
        printf '%-44s skipped: the program does not take %s\n' "$label" "$*"
        kill "$reference" "$xclock" 2>/dev/null || true
        return
    fi
    local c0 r0 x0 c1 r1 x1
    c0=$(ticks "$clock"); r0=$(ticks "$reference"); x0=$(ticks "$xclock")
    sleep "$seconds"
    c1=$(ticks "$clock"); r1=$(ticks "$reference"); x1=$(ticks "$xclock")
    printf '%-44s pendral %5.2f %% of a core, RSS %3s MiB   reference %5.2f %%, RSS %3s MiB   xclock %5.2f %%, RSS %3s MiB\n' \
        "$label" "$(share $((c1 - c0)))" "$(rss_mib "$clock")" "$(share $((r1 - r0)))" "$(rss_mib "$reference")" \
        "$(share $((x1 - x0)))" "$(rss_mib "$xclock")"
    kill "$clock" "$reference" "$xclock" 2>/dev/null || true
    wait "$clock" "$reference" "$xclock" 2>/dev/null || true
}

# The screen-saver run moves its picture by a pixel now and then, which
# costs a redraw of the dial.
measure_saver() {
    echo "CPU over ${seconds} s after ${settle} s, screen-saver run"
    measure "screen-saver run 1920x1080 (/S)" 87 1920x1080 /S
    [ -z "${BEFORE:-}" ] || PROGRAM=$work/before/pendral measure "before: screen-saver run 1920x1080 (/S)" 88 1920x1080 /S
    measure "screen-saver run 3840x2160 (/S)" 89 3840x2160 /S
    [ -z "${BEFORE:-}" ] || PROGRAM=$work/before/pendral measure "before: screen-saver run 3840x2160 (/S)" 90 3840x2160 /S
}

. "$(dirname "$0")/servers.sh"
if [ "${SERVERS:-}" = only ]; then measure_servers; exit 0; fi
if [ "${SAVER:-}" = only ]; then measure_saver; exit 0; fi

echo "CPU over ${seconds} s after ${settle} s, sound on (goals: window <= 0.15 %, 3840x2160 <= 0.3 %; RSS <= 48 MiB, <= 120 MiB)"
measure "400x400 window, device open, tick on" 81 1920x1080
measure "full screen 1920x1080, device open, tick on" 82 1920x1080 fullscreen
measure "full screen 3840x2160, device open, tick on" 83 3840x2160 fullscreen
# No sound device at all (a driver list OpenAL does not know): the clock
# runs silent, and the figure is the drawing's alone.
DRIVERS=none measure "full screen 1920x1080, no sound device" 85 1920x1080 fullscreen
DRIVERS=none measure "full screen 3840x2160, no sound device" 86 3840x2160 fullscreen

# The screen-saver host's run: the clock draws into a window the host made
# (here a bare Qt window standing in for the host's); a program without that
# mode is skipped.
start_server 84 1920x1080
DISPLAY=:84 "$build/bench/bench_bare_window" >/dev/null 2>&1 &
servers+=($!)
host=$(DISPLAY=:84 xdotool search --sync --limit 1 --name '^Bare$')
DISPLAY=:84 xdotool windowsize "$host" 1920 1080
KEEP_SERVER=1 HOSTED=1 XSCREENSAVER_WINDOW=$host measure "screen-saver hack 1920x1080 (--root)" 84 1920x1080 --root
measure_saver

[ "${SERVERS:-}" = no ] || measure_servers
