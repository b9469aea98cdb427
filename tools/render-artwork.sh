#!/usr/bin/env bash
# Renders the clock's model with Blender's Cycles and finishes the renders
# into assets/: tools/render-artwork.sh [BUILD_DIR] [OUT_DIR]
# BUILD_DIR (default build-test) holds the built pendral-artgen; OUT_DIR
# defaults to the repository's assets/. Takes about 9 minutes on 6 threads.
# PENDRAL_RENDER_THREADS (default 6), PENDRAL_RENDER_KEEP (a folder that
# keeps the 16-bit renders) and PENDRAL_RENDER_SAMPLES (a fraction of every
# shot's samples, for drafts; default 1) change how it runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-test}
out=${2:-$root/assets}
artgen=$build/tools/artgen/pendral-artgen
command -v blender > /dev/null || { echo "render-artwork: blender is missing (apt-get install blender)" >&2; exit 1; }
[ -x "$artgen" ] || { echo "render-artwork: $artgen is missing; build it first" >&2; exit 1; }

renders=${PENDRAL_RENDER_KEEP:-$(mktemp -d)}
mkdir -p "$renders"
[ -n "${PENDRAL_RENDER_KEEP:-}" ] || trap 'rm -rf "$renders"' EXIT
# --factory-startup: no user preferences or add-ons can change the scene.
blender -b --factory-startup -noaudio -t "${PENDRAL_RENDER_THREADS:-6}" \
  --python "$root/tools/scene/pendral_scene.py" -- "$renders" \
  --samples-scale "${PENDRAL_RENDER_SAMPLES:-1}" > "$renders/blender.log" 2>&1 ||
  { tail -n 30 "$renders/blender.log" >&2; exit 1; }
"$artgen" "$renders" "$out"
