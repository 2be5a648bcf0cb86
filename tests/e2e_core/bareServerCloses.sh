#!/usr/bin/env bash
# Closes the program the way a window manager does, on an X server started without -noreset:
# between the runs the server resets, so at each start nobody has interned WM_DELETE_WINDOW yet.
# Each run starts the program under xWindowDriver, which sends WM_DELETE_WINDOW as soon as the
# window is named and mapped. Every second run first sends three other client messages (see
# xWindowDriver.cpp) and closes only once the program has said that it ignored them.
# Every run must end on its close, with status 0, with the window's WM_PROTOCOLS holding
# WM_DELETE_WINDOW, and no run may end on another message or by itself. Prints how many closes
# ended the program within 2 s (a figure for people: the result does not depend on it), the
# median and the longest time from the close to the program's end, and how many closes came
# during the start-up (the log names the set-up step after which the program ended). After every
# run the settings file holds the window's size, as after any close.
# Usage: bareServerCloses.sh <drozzle> <xWindowDriver> [N runs of each kind (default 4)] [kinds
#        (default "plain foreign")]
set -uo pipefail
# The script changes to the program's folder: a path may be given relative to the caller's.
exe=$(realpath "$1")
driver=$(realpath "$2")
runs=${3:-4}
kinds=${4:-plain foreign}
for tool in Xvfb xprop; do
  command -v "$tool" >/dev/null || { echo "bareServerCloses: $tool is missing; skipped"; exit 77; }
done
. "$(dirname "$0")/../support/ownXvfb.sh"
# Every outside call has a limit that ends the test at once, naming the step (bounded.sh).
bounder="$(cd "$(dirname "$0")/../support" && pwd)/bounded.sh"
. "$bounder"
export BOUNDER="$bounder"
startOwnXvfb 1280x1024x24 || exit 1
work=$(mktemp -d)
trap 'stopOwnXvfb; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg"
title="Drozzle_Shader (Version 0.1)"
settings="$XDG_DATA_HOME/VostrelGames/Drozzle/Drozzle/setup.xml"
cd "$(dirname "$exe")"
# Far above a start on a quiet machine; the test's own time-out covers every run at it.
deadline=${BARE_SERVER_CLOSES_DEADLINE:-90}
# A run under the driver: its deadline, then 20 s (times the load margin) for its check and end.
runLimit=$(awk -v d="$deadline" -v m="${DROZZLE_LOAD_MARGIN:-4}" 'BEGIN { if (m + 0 < 1) m = 4; print d / m + 20 }')
# The window's protocols, read while it is open (before the close).
export XWINDOW_DRIVER_CHECK='"$BOUNDER" "xprop of the window" 10 xprop -id "$WINDOW_ID" WM_PROTOCOLS | grep -q "WM_DELETE_WINDOW"'
failures=0
fail() { echo "bareServerCloses: $*"; failures=$((failures + 1)); }

for kind in $kinds; do
  closed=0
  quick=0
  endedByOther=0
  duringStartUp=0
  times=()
  for i in $(seq 1 "$runs"); do
    log="$work/$kind$i.out"
    # The driver connects first; a server in the middle of its reset may not answer it (7):
    # the run starts again, the program was not started.
    for _ in 1 2 3 4 5; do
      if [ "$kind" = foreign ]; then
        XWINDOW_DRIVER_FOREIGN="$log" bounded -o "$log" "$kind run $i" "$runLimit" "$driver" "$title" "$deadline" 0 -- "$exe"
      else
        bounded -o "$log" "$kind run $i" "$runLimit" "$driver" "$title" "$deadline" 0 -- "$exe"
      fi
      status=$?
      if grep -q '^FAIL: .* did not end within' "$log"; then
        grep '^FAIL: .* did not end within' "$log"
        exit 1
      fi
      [ "$status" -eq 7 ] || break
      echo "bareServerCloses: $kind run $i: the server did not answer the driver; again"
    done
    after=$(sed -n 's/^exit after close \([0-9.]*\)$/\1/p' "$log" | head -n1)
    problem=""
    if grep -q '^ended by itself$' "$log"; then
      if grep -q '^foreign messages sent$' "$log"; then
        endedByOther=$((endedByOther + 1))
        problem="ended on another client message"
      else
        problem="ended by itself before its close"
      fi
    elif [ -z "$after" ]; then
      problem="did not end on its close (driver status $status)"
    elif [ "$status" -ne 0 ]; then
      problem="status $status"
    fi
    grep -q '^check status 0$' "$log" || problem="${problem:+$problem; }WM_PROTOCOLS holds no WM_DELETE_WINDOW"
    grep -q "Quit message received" "$log" && problem="${problem:+$problem; }the engine saw a client message"
    # The settings of this run (the engine writes them in UTF-32 or UTF-8).
    if [ "$status" -eq 0 ] && ! { iconv -f UTF-32LE -t UTF-8 "$settings" 2>/dev/null || cat "$settings"; } |
        grep -q 'name="resolution"'; then
      problem="${problem:+$problem; }no window size in setup.xml"
    fi
    rm -f "$settings"
    grep -q "asked to end during the start-up" "$log" && duringStartUp=$((duringStartUp + 1))
    if [ -n "$problem" ]; then
      fail "$kind run $i: $problem"
      tail -n 15 "$log" | sed 's/^/    /'
    fi
    if [ -n "$after" ]; then
      closed=$((closed + 1))
      times+=("$after")
      awk -v t="$after" 'BEGIN { exit !(t <= 2.0) }' && quick=$((quick + 1))
    fi
  done
  median=$(printf '%s\n' "${times[@]:-}" | sort -n | awk 'NF { v[n++] = $1 } END { if (n) print v[int(n / 2)]; else print "-" }')
  longest=$(printf '%s\n' "${times[@]:-}" | sort -n | awk 'NF { v = $1 } END { print (v != "" ? v : "-") }')
  echo "bareServerCloses: $kind: $closed of $runs ended on their WM_DELETE_WINDOW ($quick within 2 s," \
       "median $median s, longest $longest s from the close to the end; $duringStartUp during the start-up);" \
       "$endedByOther ended on another client message"
done
[ "$failures" -eq 0 ]
