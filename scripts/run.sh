#!/usr/bin/env bash
# Installs what is missing, builds the clock and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPENDRAL_TESTS=OFF -DPENDRAL_BENCH=OFF > /dev/null
cmake --build "$root/build" --target pendral
exec "$root/build/shell/pendral" "$@"
