#!/usr/bin/env bash
# Installs what building, running and testing Pendral needs on Debian 12,
# skipping what is there already. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache
  # the translations merged into the menu entry and the software-centre record
  gettext
  qt6-base-dev libopenal-dev libpulse-dev libxss-dev libgl-dev libx11-xcb-dev libxcb1-dev
  # the artwork tool writes its JPEG with libjpeg itself, for full-resolution chroma
  libjpeg-dev
  # tests and benchmarks
  googletest libgtest-dev libbenchmark-dev
  xvfb xauth xdotool faketime tzdata x11-utils x11-xserver-utils x11-apps binutils
  clang libclang-rt-14-dev
  # a password database of the tests' own for the program alone
  libnss-wrapper
  # the sound servers the clock plays on, with their tools and session bus
  pulseaudio pulseaudio-utils pipewire pipewire-pulse wireplumber dbus libasound2-plugins
  # the screen-saver hosts the clock runs inside, and the tool through which
  # libdbus autolaunches a session bus where none runs (which the clock must
  # not do)
  xscreensaver xsecurelock dbus-x11
  # the window managers full screen is tried under, the Wayland compositors
  # (GNOME's in a session bus of its own; sway with grim for its screen),
  # their X server for X11 programs, and Qt's Wayland platform
  openbox xfwm4 awesome wmctrl weston mutter sway grim dbus-daemon xwayland qt6-wayland
  # installing and packaging: the checkers of the desktop files, the man
  # page's renderer, what CPack's Debian generator calls, and Debian's
  # checker of packages
  desktop-file-utils appstream man-db groff-base dpkg-dev file lintian
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
# Another apt (an unattended upgrade, a second terminal) may hold the locks
# for a while: apt waits up to this long for dpkg's lock when told to.
wait_for_lock=(-o DPkg::Lock::Timeout=600)

# An update takes the package lists' lock, which apt does not wait for:
# it is tried again while only that lock stands in the way.
update_package_lists() {
  local attempt output
  for attempt in $(seq 60); do
    if output=$("${as_root[@]}" apt-get "${wait_for_lock[@]}" update -qq 2>&1); then
      [ -z "$output" ] || echo "$output" >&2
      return 0
    fi
    if ! grep -q "Could not get lock" <<< "$output" || [ "$attempt" -eq 60 ]; then
      echo "$output" >&2
      return 1
    fi
    sleep 10
  done
}

update_package_lists
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get "${wait_for_lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
