#!/usr/bin/env bash
# The program's window carries its name from the instant it is mapped: the X library's map calls
# of the real program pass through a preloaded library (nameAtMap.cpp) that reads the window's
# names on the server just before each map of a top-level window. The first such map must find
# WM_NAME (and _NET_WM_NAME, when set) already the program's caption; a name that comes only
# after the map (the engine's caption, once the device exists) fails. The program is then closed
# as a window manager would, after its first frame.
# usage: nameAtMapTest.sh <drozzle> <xWindowDriver> <nameAtMap library>
set -uo pipefail
exe=$1
driver=$2
shim=$3
if [ -z "${DISPLAY:-}" ]; then
  echo "nameAtMapTest: no X display; skipped"
  exit 77
fi
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# The run has a limit that ends the test at once, naming the step (bounded.sh).
. "$(dirname "$0")/../support/bounded.sh"
export XDG_DATA_HOME="$work/xdg"
title="Drozzle_Shader (Version 0.1)"
cd "$(dirname "$exe")"
log="$work/maps.log"
: >"$log"
# LD_PRELOAD splits its list at blanks and colons: the library goes to the work folder, whose
# path has neither, so a checkout in a folder whose path holds a blank preloads it too.
cp "$shim" "$work/nameAtMap.so" || { echo "FAIL: cannot copy $shim"; exit 1; }
shim="$work/nameAtMap.so"
XWINDOW_DRIVER_READY="$work/out" bounded -o "$work/out" "the run under the driver" 45 \
  "$driver" "$title" $((30 * ${DROZZLE_LOAD_MARGIN:-4})) 0 -- env LD_PRELOAD="$shim" NAME_AT_MAP_LOG="$log" "$exe"
status=$?
echo "nameAtMapTest: program status $status"
echo "nameAtMapTest: maps of top-level windows:"
sed -e 's/^/  /' "$log"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$status" -eq 0 ] || { fail "the run ended with status $status"; tail -n 30 "$work/out"; }
first=$(head -n 1 "$log")
[ -n "$first" ] || fail "no map of a top-level window was seen (was the library preloaded?)"
case "$first" in
  *" WM_NAME=$title _NET_WM_NAME="*) ;;
  *) fail "the window was mapped without its name: '$first'" ;;
esac
net=${first##* _NET_WM_NAME=}
[ -z "$net" ] || [ "$net" = "$title" ] || fail "_NET_WM_NAME at the map is '$net'"
if [ "$failures" -ne 0 ]; then
  echo "nameAtMapTest: $failures failure(s)"
  exit 1
fi
echo "nameAtMapTest: the window had its name as it was mapped"
