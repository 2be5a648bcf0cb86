#!/usr/bin/env bash
# Installs what is missing, makes a release build and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
# Configured once: the build step configures again by itself when a CMake file has changed.
if [ ! -f build-release/CMakeCache.txt ]; then
  cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DDROZZLE_TESTS=OFF >/dev/null
fi
cmake --build build-release -j"$(nproc)"
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no X display (DISPLAY is not set); the game needs one to open its window." >&2
  exit 1
fi
if ! xdpyinfo >/dev/null 2>&1; then
  echo "run.sh: the X display $DISPLAY cannot be reached; the game needs one to open its window." >&2
  exit 1
fi
cd build-release
exec ./drozzle
