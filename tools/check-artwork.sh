#!/usr/bin/env bash
# Checks that the committed pictures in assets/ are what the scene renders:
# renders everything again into a temporary folder and compares byte for
# byte. tools/check-artwork.sh [BUILD_DIR]; as long as a render (about 9
# minutes), so it is not part of the test command.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$root/tools/render-artwork.sh" "${1:-$root/build-test}" "$fresh"
status=0
while IFS= read -r name; do
  if ! cmp -s "$fresh/$name" "$root/assets/$name"; then
    echo "check-artwork: $name differs from what the scene renders" >&2
    status=1
  fi
done < <(cd "$fresh" && find . -type f | sed 's|^\./||' | sort)
extra=$(cd "$root/assets" && find . -type f ! -name CMakeLists.txt | sed 's|^\./||' | sort |
  comm -23 - <(cd "$fresh" && find . -type f | sed 's|^\./||' | sort))
[ -z "$extra" ] || { echo "check-artwork: not rendered: $extra" >&2; status=1; }
[ $status -ne 0 ] || echo "check-artwork: every picture is what the scene renders"
exit $status
