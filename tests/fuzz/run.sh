#!/usr/bin/env bash
# Builds the INI reader's fuzzer with clang and libFuzzer and runs it for a
# short, bounded time from the committed seed corpus. Exits non-zero when the
# fuzzer finds a crash or a broken rule; the input that did it is kept in the
# build folder as crash-*.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${PENDRAL_FUZZ_BUILD:-$root/build-fuzz}
seconds=${PENDRAL_FUZZ_SECONDS:-20}

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ > /dev/null
cmake --build "$build" --target ini_profile_fuzz

# New inputs go to the first folder, so the committed seeds stay as they are.
mkdir -p "$build/corpus"
"$build/ini_profile_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
  -artifact_prefix="$build/" -print_final_stats=1 "$build/corpus" "$here/corpus"
