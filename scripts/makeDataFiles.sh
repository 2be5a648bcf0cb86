#!/usr/bin/env bash
# Maintenance step (not part of the build): rewrites the scene and GUI files of the data archive
# from scripts/makeDataFiles.cpp. The engine writes wide XML (UTF-32 here), file names relative
# to the written file and empty textures as "0"; the archive wants UTF-8, paths from the archive
# root and empty texture values.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=$(mktemp)
trap 'rm -f "$tool"' EXIT
g++ -std=c++17 -Wall -isystem /usr/include/irrlicht -isystem .cache/irrlicht-source/source/Irrlicht \
  -I src scripts/makeDataFiles.cpp -o "$tool" -lIrrlicht
mkdir -p data/scenes data/dialogs
# The textures are made at build time (data/textures is not in the sources): empty stand-ins of
# the scene's textures, there while the tool runs, let the engine's writer find them and write
# their names relative to the scene file.
if [ -e data/textures ]; then
  echo "makeDataFiles.sh: data/textures exists; the textures are made by the build" >&2
  exit 1
fi
trap 'rm -f "$tool"; rm -rf data/textures' EXIT
mkdir data/textures
for t in gray board coin1 coin2; do
  : > "data/textures/$t.png"
done
(unset DISPLAY; "$tool" >/dev/null)
for f in data/scenes/drozzle.xml data/dialogs/drozzle.xml; do
  iconv -f UTF-32LE -t UTF-8 "$f" | sed -e '1s/^\xef\xbb\xbf//' | tr -d '\r' > "$f.tmp"
  mv "$f.tmp" "$f"
done
sed -i -e 's|value="\.\./meshes/|value="data/meshes/|' \
       -e 's|value="\.\./textures/|value="data/textures/|' \
       data/scenes/drozzle.xml
# An empty texture slot is written as "0", which the reader would try to load as a file.
sed -i -e 's|<texture name="\([A-Za-z0-9]*\)" value="0" />|<texture name="\1" value="" />|' \
       data/scenes/drozzle.xml data/dialogs/drozzle.xml
