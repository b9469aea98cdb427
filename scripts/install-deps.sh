#!/usr/bin/env bash
# Installs what building, running and testing Pendral needs on Debian 12,
# skipping what is there already. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev libopenal-dev libxss-dev libgl-dev libx11-xcb-dev libxcb1-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth xdotool faketime tzdata x11-utils x11-xserver-utils x11-apps binutils
  clang libclang-rt-14-dev
  # the screen-saver hosts the clock runs inside
  xscreensaver xsecurelock
  # installing and packaging: the checkers of the desktop files, the man
  # page's renderer, and what CPack's Debian generator calls
  desktop-file-utils appstream man-db groff-base dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
