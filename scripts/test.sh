#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, in three
# phases: every test in a normal build, the settings reader's fuzzer for a
# short, bounded time, then every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer. Each phase runs even when one before it failed;
# the run ends with a line per phase and a verdict, and exits non-zero when
# any phase failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh" || exit

# ctest pads every name with dots to a common width and announces each start;
# a line per finished test with the padding squeezed out is easier to read.
# The summary at the end passes through as ctest prints it.
compact_ctest_output() {
  sed -u -E -e '/^ +Start +[0-9]+: /d' -e 's/ \.{2,}( +|(\*))/  \2/'
}

# What the closing line of a suite says: ctest's own count, as it printed it.
suite_outcome=
run_suite() {
  local dir=$1; shift
  suite_outcome="the build failed"
  cmake -S "$root" -B "$dir" -G Ninja "$@" > /dev/null || return
  cmake --build "$dir" -j "$jobs" || return
  # Most end-to-end tests spend their time waiting for the clock's seconds,
  # so twice as many run at once as there are cores.
  ctest --test-dir "$dir" --output-on-failure -j "$((jobs * 2))" | compact_ctest_output | tee "$dir/ctest.log"
  local status=$?
  suite_outcome=$(grep -E '^[0-9]+% tests passed' "$dir/ctest.log" | tail -n 1)
  [ -n "$suite_outcome" ] || suite_outcome="ctest ended before its summary"
  return $status
}

normal_suite() {
  # Debug information is most of what compiling a test file costs and no
  # test reads it: the normal build has none.
  run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
}

# The fuzzer's script prints its build and, last, a line that sums it up.
fuzzing() {
  local output status
  output=$(mktemp)
  "$root/tests/fuzz/run.sh" | tee "$output"
  status=$?
  suite_outcome=$(tail -n 1 "$output")
  suite_outcome=${suite_outcome#fuzzing: }
  rm -f "$output"
  return $status
}

sanitized_suite() {
  # Only the line tables the sanitizers' reports need.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
      -DPENDRAL_SANITIZE=ON -DPENDRAL_BENCH=OFF
}

duration() {
  printf '%d min %02d s' $(($1 / 60)) $(($1 % 60))
}

summary=()
failed=0
run_phase() {
  local number=$1 title=$2 step=$3 started=$SECONDS result
  printf '\n==> Phase %s of 3: %s\n\n' "$number" "$title"
  if "$step"; then result=passed; else result=FAILED; failed=$((failed + 1)); fi
  local line
  line=$(printf '%-44s %-6s  %s  (%s)' "$number. $title" "$result" "$(duration $((SECONDS - started)))" \
         "$suite_outcome")
  printf '\n<== %s\n' "$line"
  summary+=("$line")
}

run_phase 1 "every test, normal build" normal_suite
run_phase 2 "fuzzing the settings reader" fuzzing
run_phase 3 "every test, sanitized build" sanitized_suite

printf '\n==> Summary\n\n'
printf '  %s\n' "${summary[@]}"
if [ "$failed" -eq 0 ]; then
  printf '\nVerdict: PASSED, all 3 phases\n'
else
  printf '\nVerdict: FAILED, %d of 3 phases\n' "$failed"
  exit 1
fi
