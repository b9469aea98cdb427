#!/usr/bin/env bash
# Builds the INI reader's fuzzer with clang and libFuzzer and runs it for a
# short, bounded time from the committed seed corpus. libFuzzer's own output
# goes to fuzz.log in the build folder; the last line printed sums the run
# up. Exits non-zero when the fuzzer finds a crash or a broken rule; the
# input that did it is kept in the build folder as crash-*, and the end of
# the log is shown.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${PENDRAL_FUZZ_BUILD:-$root/build-fuzz}
seconds=${PENDRAL_FUZZ_SECONDS:-20}
log=$build/fuzz.log

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" --target ini_profile_fuzz

# New inputs go to the first folder, so the committed seeds stay as they are.
mkdir -p "$build/corpus"
status=0
"$build/ini_profile_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$build/" -print_final_stats=1 "$build/corpus" "$here/corpus" > "$log" 2>&1 || status=$?

# libFuzzer's closing statistics: "stat::number_of_executed_units: 123".
final_stat() { sed -n -E "s/^stat::$1: *([0-9]+).*/\\1/p" "$log" | tail -n 1; }
inputs=$(find "$build/corpus" -type f | wc -l)
if [ "$status" -eq 0 ]; then
  echo "fuzzing: $(final_stat number_of_executed_units) inputs tried in $seconds s, no crash;" \
       "$inputs inputs kept in the corpus (log: $log)"
else
  tail -n 40 "$log"
  echo "fuzzing: FAILED with status $status: $(ls "$build"/crash-* "$build"/timeout-* "$build"/oom-* 2>/dev/null |
       tr '\n' ' ')(log: $log)"
fi
exit "$status"
