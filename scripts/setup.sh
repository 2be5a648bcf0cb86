#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12 packages only) and unpacks the
# engine's source package, whose widget headers the GUI code builds on.
# Safe to run again: it installs nothing that is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config clang clang-format
  libirrlicht-dev libsfml-dev libfreetype-dev libenet-dev libfribidi-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils x11-apps imagemagick fonts-dejavu-core fonts-wqy-microhei
  zip unzip sox libsox-fmt-all vorbis-tools
  libx11-dev libxcb1-dev libxau-dev libxkbcommon-dev x11-xkb-utils iproute2 dpkg-dev lld gdb
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# What is installed, in one call for every package (a start that finds everything installed
# makes no other call of the package system): each package dpkg knows, with its state; a
# package it has never seen is left out of the answer.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
declare -A status=()
while read -r name state; do
  [ -n "$name" ] && status[$name]=$state
done <<<"$installed"
missing=()
for p in "${PACKAGES[@]}"; do
  [ "${status[$p]:-}" = "install ok installed" ] || missing+=("$p")
done

# apt-get, waiting for the package system's locks while another apt or dpkg holds them (a
# second checkout running this script, a system update): dpkg's lock is waited for by apt itself,
# the package lists' lock by trying again, at most 60 times 5 s.
apt_get() {
  local try out
  for try in $(seq 60); do
    if out=$($SUDO env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@" 2>&1); then
      [ -z "$out" ] || printf '%s\n' "$out" | grep -v '^$' >&2 || true
      return 0
    fi
    if ! printf '%s' "$out" | grep -q "Could not get lock\|Unable to lock"; then
      printf '%s\n' "$out" >&2
      return 1
    fi
    [ "$try" -eq 1 ] && echo "setup: another apt holds the package lists; waiting" >&2
    sleep 5
  done
  printf '%s\n' "$out" >&2
  return 1
}

updated=0
apt_update() {
  if [ "$updated" -eq 0 ]; then
    apt_get update -qq
    updated=1
  fi
}

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_update
  apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Engine source package (headers of the widget implementation classes).
CACHE=.cache
SRC="$CACHE/irrlicht-source"
if [ ! -f "$SRC/source/Irrlicht/CGUIButton.h" ]; then
  # A deb-src entry for the archive this machine already uses.
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "setup: adding a deb-src entry"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
        | $SUDO tee /etc/apt/sources.list.d/drozzle-deb-src.sources >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
      grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' \
        | $SUDO tee /etc/apt/sources.list.d/drozzle-deb-src.list >/dev/null
    fi
    updated=0
  fi
  apt_update
  rm -rf "$CACHE/irrlicht-fetch"
  mkdir -p "$CACHE/irrlicht-fetch"
  version=$(dpkg-query -W -f='${source:Version}' libirrlicht-dev)
  echo "setup: fetching the engine source package irrlicht=$version"
  (cd "$CACHE/irrlicht-fetch" && apt-get source -qq --download-only "irrlicht=$version" >/dev/null \
    && dpkg-source -x --no-check ./*.dsc unpacked >/dev/null)
  rm -rf "$SRC"
  mv "$CACHE/irrlicht-fetch/unpacked" "$SRC"
  rm -rf "$CACHE/irrlicht-fetch"
fi
