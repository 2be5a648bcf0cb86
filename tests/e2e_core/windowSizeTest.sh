#!/usr/bin/env bash
# The window size on an X server without video modes (Xvfb has no mode extension, so the engine
# lists none; the program says so in its log): the desktop is the X screen (1600 x 1000 here).
#   1. a first start opens at three quarters of the screen, 4:3 (1000 x 750), not at 640 x 480;
#   2. a stored 1000 x 750 and a maximised window's 1600 x 981 open as stored after a restart
#      and are written back as they were;
#   3. a stored size larger than the screen opens at the screen's size.
# Usage: windowSizeTest.sh <drozzle> <xWindowDriver>
set -uo pipefail
exe=$1
driver=$2
for tool in Xvfb iconv; do
  command -v "$tool" >/dev/null || { echo "windowSizeTest: $tool is missing; skipped"; exit 77; }
done
. "$(dirname "$0")/../support/ownXvfb.sh"
# Every outside call has a limit that ends the test at once, naming the step (bounded.sh).
. "$(dirname "$0")/../support/bounded.sh"
startOwnXvfb 1600x1000x24 -noreset || exit 1
work=$(mktemp -d)
trap 'stopOwnXvfb; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg"
folder="$XDG_DATA_HOME/VostrelGames/Drozzle/Drozzle"
settings="$folder/setup.xml"
title="Drozzle_Shader (Version 0.1)"
cd "$(dirname "$exe")"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start() {
  local label=$1
  bounded -o "$work/$label.out" "$label: the run under the driver" 30 "$driver" "$title" $((15 * ${DROZZLE_LOAD_MARGIN:-4})) 800 -- "$exe"
  local status=$?
  size=$(sed -n 's/^window \([0-9]*x[0-9]*\)$/\1/p' "$work/$label.out" | head -n1)
  echo "windowSizeTest: $label: window ${size:-none}, status $status, stored $(storedSize)"
  [ "$status" -eq 0 ] || { fail "$label: status $status"; tail -n 30 "$work/$label.out"; }
  grep -q "no video modes, the X screen is 1600x1000" "$work/$label.out" ||
    fail "$label: the start did not take the no-modes path with the X screen's size"
}
settingsText() { iconv -f UTF-32LE -t UTF-8 "$settings" 2>/dev/null | tr -d '\r\357\273\277'; }
storedSize() {
  settingsText | sed -n 's/.*<dimension2d name="resolution" value="\([0-9]*\), \([0-9]*\)".*/\1x\2/p' | head -n1
}
store() {
  mkdir -p "$folder"
  { echo '<?xml version="1.0"?>'; echo '<Drozzle_Shader>'
    echo "<dimension2d name=\"resolution\" value=\"$1, $2\" />"
    echo '<bool name="fullscreen" value="false" />'; echo '</Drozzle_Shader>'; } >"$settings"
}

start first
[ "$size" = "1000x750" ] || fail "first: window '$size', expected 1000x750"
[ "$(storedSize)" = "1000x750" ] || fail "first: stored '$(storedSize)'"

for stored in "1000 750" "1600 981"; do
  set -- $stored
  store "$1" "$2"
  start "stored$1x$2"
  [ "$size" = "$1x$2" ] || fail "stored $1x$2: window '$size'"
  # And once more from what the program wrote itself.
  start "again$1x$2"
  [ "$size" = "$1x$2" ] || fail "again $1x$2: window '$size'"
  [ "$(storedSize)" = "$1x$2" ] || fail "again $1x$2: written back as '$(storedSize)'"
done

store 2000 1200
start larger
[ "$size" = "1600x1000" ] || fail "larger: window '$size', expected the screen's 1600x1000"

if [ "$failures" -ne 0 ]; then
  echo "windowSizeTest: $failures failure(s)"
  exit 1
fi
echo "windowSizeTest: all starts passed"
