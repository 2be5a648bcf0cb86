#!/usr/bin/env bash
# Makes the README's pictures, doc/screenshots/menu.png and doc/screenshots/game.png, with the
# end-to-end case that checks them (e2e_play_readme_shots): the real program of a build on an X
# server of its own, the menu and a game's first moves at 800 x 600 by day. The normal build must
# exist (cmake --preset normal && cmake --build --preset normal); another build folder may be
# given. The pictures are replaced only when the case passed.
#
# usage: scripts/makeScreenshots.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
exe="$build/drozzle"
oracle="$build/tests/drozzle_search_oracle"
for file in "$exe" "$oracle"; do
  if [ ! -x "$file" ]; then
    echo "makeScreenshots.sh: $file is missing; build the normal preset first" >&2
    exit 1
  fi
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
if ! tests/support/ownDisplay.sh python3 tests/e2e_play/play_e2e.py readme_shots --exe "$(realpath "$exe")" \
  --oracle "$(realpath "$oracle")" --out "$out"; then
  echo "makeScreenshots.sh: the case failed; its log: $out/readme_shots.log" >&2
  cat "$out/readme_shots.log" >&2 || true
  exit 1
fi
mkdir -p doc/screenshots
for name in menu game; do
  # Without the time stamps ImageMagick writes, so that a picture that did not change stays the same file.
  convert "$out/$name.png" -strip "doc/screenshots/$name.png"
  echo "makeScreenshots.sh: doc/screenshots/$name.png ($(stat -c %s "doc/screenshots/$name.png") bytes)"
done
