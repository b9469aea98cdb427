# Sourced by idle.sh: the clock on a sound server of the script's own
# (PulseAudio, then PipeWire with its PulseAudio service, each with a null
# sink), beside the server alone, the sample-cache reference
# (bench_sample_cache_tick: the tick from the server's cache once a second)
# and xclock. For each case, over the same seconds: the wakeups (voluntary
# context switches, summed over threads) and the CPU of the server's
# processes and of the client. BEFORE=path/to/another/pendral measures that
# program file too, on the same servers in the same run. Last, when the
# server hears of each tick against the wall clock's second
# (bench_tick_offset). Then a server that goes away under the clocks
# (goal: the clock ticking on costs at most 1 wakeup/s more than silent).
# SERVER_KINDS="pulseaudio" (or "pipewire") measures only one of them.
# Uses idle.sh's $build, $work, $hz, servers, start_server and
# ticks; the servers started go into servers too, for its cleanup.

server_seconds=${SERVER_SECONDS:-20}
# Longer than WirePlumber's five seconds before it suspends an idle sink,
# so that no case is measured while the sink the last one woke still runs.
server_settle=${SERVER_SETTLE:-8}
server_kinds=${SERVER_KINDS:-pulseaudio pipewire}

wakeups() {    # pids...: voluntary context switches over all their threads
    local total=0 pid task n
    for pid in "$@"; do
        for task in /proc/"$pid"/task/*/status; do
            n=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task" 2>/dev/null) || n=0
            total=$((total + ${n:-0}))
        done
    done
    echo "$total"
}

cpu_ticks() {    # pids...: utime + stime summed
    local total=0 pid
    for pid in "$@"; do total=$((total + $(ticks "$pid"))); done
    echo "$total"
}

per_second() { echo "scale=1; $1 / $server_seconds" | bc; }
percent() { echo "scale=2; $1 * 100 / $hz / $server_seconds" | bc; }

start_pulseaudio() {    # folder
    local dir=$1
    printf 'load-module module-null-sink sink_name=bench_sink\nload-module module-native-protocol-unix auth-anonymous=1 socket=%s/native\nset-default-sink bench_sink\n' \
        "$dir" >"$dir/server.pa"
    HOME=$dir XDG_RUNTIME_DIR=$dir pulseaudio -n -F "$dir/server.pa" --exit-idle-time=-1 --daemonize=no \
        --use-pid-file=no >"$dir/server.log" 2>&1 &
    servers+=($!)
    server_pids=($!)
    session_pids=()
    started=($!)
    export PULSE_SERVER=unix:$dir/native
}

start_pipewire() {    # folder
    local dir=$1
    export XDG_RUNTIME_DIR=$dir DBUS_SESSION_BUS_ADDRESS=unix:path=$dir/bus
    HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state \
        dbus-daemon --session --nofork --nopidfile --address="$DBUS_SESSION_BUS_ADDRESS" >"$dir/dbus.log" 2>&1 &
    servers+=($!)
    started=($!)
    for _ in $(seq 50); do [ -S "$dir/bus" ] && break; sleep 0.1; done
    server_pids=()
    local program
    for program in pipewire wireplumber pipewire-pulse; do
        HOME=$dir XDG_CONFIG_HOME=$dir/config XDG_STATE_HOME=$dir/state "$program" >"$dir/$program.log" 2>&1 &
        servers+=($!)
        started+=($!)
        # WirePlumber, the session manager, is counted apart: it wakes by
        # itself from 5 to 30 times a second here, whoever plays, and would
        # drown what the clients make the server do.
        if [ "$program" = wireplumber ]; then session_pids=($!); else server_pids+=($!); fi
        [ "$program" != pipewire ] || sleep 0.5
    done
    export PULSE_SERVER=unix:$dir/pulse/native
    for _ in $(seq 100); do HOME=$dir pactl info >/dev/null 2>&1 && break; sleep 0.1; done
    HOME=$dir pactl load-module module-null-sink sink_name=bench_sink >/dev/null
    HOME=$dir pactl set-default-sink bench_sink
}

# One line: the server's and the client's wakeups and CPU over the same
# seconds, after the same settle; no client measures the server alone.
measure_on_server() {    # label display client-command...
    local label=$1 display=$2
    shift 2
    local client=
    if [ $# -gt 0 ]; then
        DISPLAY=":$display" "$@" >/dev/null 2>&1 &
        client=$!
    fi
    sleep "$server_settle"
    local w0 c0 cw0=0 cc0=0 w1 c1 cw1=0 cc1=0 s0 s1 session=
    w0=$(wakeups "${server_pids[@]}"); c0=$(cpu_ticks "${server_pids[@]}"); s0=$(wakeups "${session_pids[@]}")
    [ -z "$client" ] || { cw0=$(wakeups "$client"); cc0=$(ticks "$client"); }
    sleep "$server_seconds"
    w1=$(wakeups "${server_pids[@]}"); c1=$(cpu_ticks "${server_pids[@]}"); s1=$(wakeups "${session_pids[@]}")
    [ ${#session_pids[@]} -eq 0 ] || session="   (wireplumber $(per_second $((s1 - s0))) wakeups/s)"
    [ -z "$client" ] || { cw1=$(wakeups "$client"); cc1=$(ticks "$client"); }
    if [ -n "$client" ]; then
        printf '  %-40s server %6s wakeups/s %5s %%   client %6s wakeups/s %5s %%%s\n' "$label" \
            "$(per_second $((w1 - w0)))" "$(percent $((c1 - c0)))" "$(per_second $((cw1 - cw0)))" "$(percent $((cc1 - cc0)))" \
            "$session"
        kill "$client" 2>/dev/null || true
        wait "$client" 2>/dev/null || true
    else
        printf '  %-40s server %6s wakeups/s %5s %%%s\n' "$label" "$(per_second $((w1 - w0)))" "$(percent $((c1 - c0)))" \
            "$session"
    fi
}

# When the server hears of each tick, measured apart from the wakeups: the
# watcher is a client of the server too.
measure_tick_offset() {    # label display client-command...
    local label=$1 display=$2
    shift 2
    DISPLAY=":$display" "$@" >/dev/null 2>&1 &
    local client=$!
    sleep "$server_settle"
    printf '  %-40s %s\n' "$label" "$("$build/bench/bench_tick_offset" 10)"
    kill "$client" 2>/dev/null || true
    wait "$client" 2>/dev/null || true
}

measure_server_cases() {    # display
    local display=$1
    measure_on_server "server alone" "$display"
    # A nosound run stores the tick off beside the program file: each run
    # with the tick on starts without a stored setting.
    rm -f "$work/pendral.ini"
    measure_on_server "pendral, tick on" "$display" "$work/pendral"
    measure_on_server "pendral nosound" "$display" "$work/pendral" nosound
    if [ -n "${BEFORE:-}" ]; then
        mkdir -p "$work/before"
        cp "$BEFORE" "$work/before/pendral"
        rm -f "$work/before/pendral.ini"
        measure_on_server "before, tick on" "$display" "$work/before/pendral"
        measure_on_server "before, nosound" "$display" "$work/before/pendral" nosound
    fi
    measure_on_server "reference: sample cache, once a second" "$display" "$build/bench/bench_sample_cache_tick"
    measure_on_server "xclock -update 1" "$display" xclock -update 1
    # The server's own drift over the run.
    measure_on_server "server alone, at the end" "$display"
    rm -f "$work/pendral.ini" "$work/before/pendral.ini"
    measure_tick_offset "tick start: pendral" "$display" "$work/pendral"
    [ -z "${BEFORE:-}" ] || measure_tick_offset "tick start: before" "$display" "$work/before/pendral"
    measure_tick_offset "tick start: reference" "$display" "$build/bench/bench_sample_cache_tick"
}

# The server goes away under clocks started on it: what each costs while
# none answers (it tries again every two seconds), beside a silent one.
measure_server_gone() {    # kind display
    local kind=$1 display=$2 dir=$work/$kind-gone
    mkdir -m 700 "$dir"
    "start_$kind" "$dir"
    sleep "$server_settle"
    local clocks=() labels=() copy
    for copy in on nosound ${BEFORE:+before-on before-nosound}; do
        mkdir -p "$work/gone-$copy"
        case $copy in before*) cp "$BEFORE" "$work/gone-$copy/pendral" ;; *) cp "$work/pendral" "$work/gone-$copy/pendral" ;; esac
        rm -f "$work/gone-$copy/pendral.ini"
        case $copy in
            *nosound) HOME=$dir DISPLAY=":$display" "$work/gone-$copy/pendral" nosound >/dev/null 2>&1 & ;;
            *) HOME=$dir DISPLAY=":$display" "$work/gone-$copy/pendral" >/dev/null 2>&1 & ;;
        esac
        clocks+=($!)
        labels+=("$copy")
    done
    sleep 3
    kill "${started[@]}" 2>/dev/null || true
    wait "${started[@]}" 2>/dev/null || true
    sleep "$server_settle"
    local i w0=() w1=()
    for i in "${!clocks[@]}"; do w0[$i]=$(wakeups "${clocks[$i]}"); done
    sleep "$server_seconds"
    for i in "${!clocks[@]}"; do w1[$i]=$(wakeups "${clocks[$i]}"); done
    for i in "${!clocks[@]}"; do
        printf '  %-40s client %6s wakeups/s\n' "server gone: ${labels[$i]}" "$(per_second $((w1[i] - w0[i])))"
    done
    kill "${clocks[@]}" 2>/dev/null || true
    wait "${clocks[@]}" 2>/dev/null || true
}

measure_servers() {
    echo "On a sound server of its own, ${server_seconds} s after ${server_settle} s (goals: PulseAudio tick on: server <= 25," \
         "clock <= 10 wakeups/s; PipeWire tick on: server <= 110, clock <= 10; silent: server within 3 of alone)"
    start_server 87 1920x1080
    mkdir -m 700 "$work/pulseaudio" "$work/pipewire"
    local kind
    for kind in $server_kinds; do
        "start_$kind" "$work/$kind"
        # A server just started settles its session first.
        sleep "$server_settle"
        echo "$(HOME=$work/$kind pactl info 2>/dev/null | sed -n 's/^Server Name: //p'):"
        HOME=$work/$kind measure_server_cases 87
        kill "${started[@]}" 2>/dev/null || true
        wait "${started[@]}" 2>/dev/null || true
        measure_server_gone "$kind" 87
    done
}
