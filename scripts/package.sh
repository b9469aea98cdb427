#!/usr/bin/env bash
# Installs what is missing, builds the clock without tests or benchmarks and
# makes the Debian package from its install rules: build-package/pendral_*.deb.
# Install it with: sudo apt-get install ./build-package/pendral_*.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-package"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPENDRAL_TESTS=OFF -DPENDRAL_BENCH=OFF > /dev/null
cmake --build "$build" --target pendral
(cd "$build" && cpack -G DEB)
ls "$build"/pendral_*.deb
