#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: once in a
# normal build, then the settings reader's fuzzer for a short, bounded time,
# then every test again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

# ctest pads every name with dots to a common width and announces each start;
# a line per finished test with the padding squeezed out is easier to read.
# The summary at the end passes through as ctest prints it.
compact_ctest_output() {
  sed -u -E -e '/^ +Start +[0-9]+: /d' -e 's/ \.{2,}( +|(\*))/  \2/'
}

run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
  # Most end-to-end tests spend their time waiting for the clock's seconds,
  # so twice as many run at once as there are cores.
  ctest --test-dir "$dir" --output-on-failure -j "$((jobs * 2))" | compact_ctest_output
}

# Debug information is most of what compiling a test file costs and no test
# reads it: the normal build has none, and the sanitized build only the line
# tables its reports need.
run_suite "$root/build-test" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
"$root/tests/fuzz/run.sh"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DPENDRAL_SANITIZE=ON -DPENDRAL_BENCH=OFF
