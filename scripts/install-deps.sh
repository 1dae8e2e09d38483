#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Quillon needs; with
# --tests also the word processors that read back the RTF the program writes, and the Orca
# screen reader with a window manager for the tests of what a blind user hears.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n man-db
  libbenchmark-dev libx11-dev libxss-dev libxtst-dev libwayland-dev wayland-protocols
  qt6-multimedia-dev libespeak-ng-dev libspeechd-dev libsodium-dev
  # speech and sound
  espeak-ng speech-dispatcher speech-dispatcher-espeak-ng pulseaudio pulseaudio-utils
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good sox
  # running under a desktop (X11 or Wayland) or a virtual display
  xvfb xauth dbus dbus-x11 libxcb-cursor0 qt6-wayland
  # tests: network namespaces and the harness
  python3 iproute2 nftables util-linux procps xdotool x11-utils fonts-liberation fonts-dejavu-core
  trayer python3-dbusmock
)
if [ "${1:-}" = "--tests" ]; then
  PACKAGES+=(libreoffice-writer-nogui pandoc unrtf
    # the Debian package and the distribution's checks of it
    lintian desktop-file-utils appstream
    # what a blind user hears: the real Orca on a virtual display with a window manager
    orca openbox at-spi2-core gir1.2-atspi-2.0
    # a Wayland desktop: weston's headless compositor; GNOME's settings tool
    weston libglib2.0-bin)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  log="$(mktemp)"
  echo "Installing: ${missing[*]}"
  if ! { $SUDO apt-get update -qq && \
         $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  rm -f "$log"
fi
