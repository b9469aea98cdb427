#!/usr/bin/env bash
# Checks that the committed pictures in assets/ are what the scene renders:
# renders everything again into a temporary folder and compares byte for
# byte. tools/check-artwork.sh [BUILD_DIR]; as long as a render (about 9
# minutes on 6 threads), so it is not part of the test command.
#
# tools/check-artwork.sh --draft [BUILD_DIR] renders the whole set twice at
# a 64th of the samples (under a minute) and checks that the two runs agree,
# every finished picture byte for byte and every 16-bit render pixel for
# pixel: a quick test that nothing in a run depends on chance or on what an
# earlier shot of the same run left behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
draft=false
[ "${1:-}" != --draft ] || { draft=true; shift; }
build=${1:-$root/build-test}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

files() { (cd "$1" && find . -type f ! -name CMakeLists.txt ! -name blender.log | sed 's|^\./||' | sort); }

# The pixels of a PNG: its header and image data, without the text chunks
# in which Blender writes how long the render took.
png_pixels() {
  python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
at, out = 8, []
while at < len(data):
    size, kind = struct.unpack(">I4s", data[at:at + 8])
    if kind in (b"IHDR", b"PLTE", b"IDAT"):
        out.append(data[at + 4:at + 12 + size])
    at += 12 + size
sys.stdout.buffer.write(b"".join(out))' "$1"
}

# Every file of folder $1 against the one of that name in $2, by `bytes` or,
# for renders, by `pixels`; $4 and $5 say what is wrong when one differs
# or is missing.
compare() {
  local status=0 name
  while IFS= read -r name; do
    if [ ! -f "$2/$name" ]; then
      echo "check-artwork: $name: $5" >&2
      status=1
    elif [ "$3" = pixels ] && ! cmp -s <(png_pixels "$1/$name") <(png_pixels "$2/$name"); then
      echo "check-artwork: $name: $4" >&2
      status=1
    elif [ "$3" = bytes ] && ! cmp -s "$1/$name" "$2/$name"; then
      echo "check-artwork: $name: $4" >&2
      status=1
    fi
  done < <(files "$1")
  return $status
}

status=0
if $draft; then
  for run in a b; do
    PENDRAL_RENDER_SAMPLES=0.015625 PENDRAL_RENDER_KEEP="$work/renders-$run" \
      "$root/tools/render-artwork.sh" "$build" "$work/pictures-$run"
  done
  compare "$work/renders-a" "$work/renders-b" pixels "the second run renders other pixels" "not rendered by the second run" ||
    status=1
  compare "$work/pictures-a" "$work/pictures-b" bytes "the second run finishes it otherwise" "not made by the second run" ||
    status=1
  [ $status -ne 0 ] || echo "check-artwork: two whole draft runs render and finish every picture alike"
  exit $status
fi

"$root/tools/render-artwork.sh" "$build" "$work/pictures"
compare "$work/pictures" "$root/assets" bytes "differs from what the scene renders" "not committed" || status=1
extra=$(files "$root/assets" | comm -23 - <(files "$work/pictures"))
[ -z "$extra" ] || { echo "check-artwork: not rendered: $extra" >&2; status=1; }
[ $status -ne 0 ] || echo "check-artwork: every picture is what the scene renders"
exit $status
