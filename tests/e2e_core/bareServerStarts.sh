#!/usr/bin/env bash
# Starts the program N times on an X server started without -noreset and with no other client:
# such a server resets whenever its last client leaves (after the program's mode probe, and
# after each run). Every start must open its window (the program's log says so), end cleanly on
# SIGTERM with status 0, and show no X error. Prints how many starts opened their window.
# Usage: bareServerStarts.sh <drozzle> [N (default 12)]
set -uo pipefail
# The script changes to the program's folder: a path may be given relative to the caller's.
exe=$(realpath "$1")
runs=${2:-12}
command -v Xvfb >/dev/null || { echo "bareServerStarts: Xvfb is missing; skipped"; exit 77; }
. "$(dirname "$0")/../support/ownXvfb.sh"
# Every wait on a child has a limit that ends the test at once, naming the step (bounded.sh).
. "$(dirname "$0")/../support/bounded.sh"
startOwnXvfb 1280x1024x24 || exit 1
work=$(mktemp -d)
trap 'stopOwnXvfb; [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg"
cd "$(dirname "$exe")"
opened=0
retried=0
failures=0
for i in $(seq 1 "$runs"); do
  log="$work/run$i.out"
  "$exe" >"$log" 2>&1 &
  pid=$!
  # Waits for the window (the log line of the start) or the program's end, 15 s times the load
  # margin (DROZZLE_LOAD_MARGIN) at most.
  state=waiting
  for _ in $(seq 1 $((300 * ${DROZZLE_LOAD_MARGIN:-4}))); do
    if grep -q "the window is open" "$log"; then state=open; break; fi
    kill -0 "$pid" 2>/dev/null || { state=ended; break; }
    sleep 0.05
  done
  # The end signal is noted from the program's first line on; the main loop ends on it at its
  # first frame, after the set-up steps.
  if [ "$state" = open ]; then
    boundedStop "run $i: the end on SIGTERM" 15 "$pid" TERM
  else
    boundedStop "run $i: the end on SIGKILL" 5 "$pid" KILL
  fi
  status=$?
  [ "$status" -ne 124 ] || { tail -n 15 "$log" | sed 's/^/    /'; boundedAbort; }
  attempts=$(grep -c "window start, attempt" "$log")
  if [ "$state" = open ] && [ "$status" -eq 0 ] && ! grep -q "X error" "$log"; then
    opened=$((opened + 1))
  else
    failures=$((failures + 1))
    echo "bareServerStarts: run $i: $state, status $status"
    tail -n 15 "$log" | sed 's/^/    /'
  fi
  grep -q "attempt 2 of" "$log" && retried=$((retried + 1))
  [ "$attempts" -ge 1 ] || echo "bareServerStarts: run $i: no start line in the log"
done
echo "bareServerStarts: $opened of $runs starts opened their window ($retried needed a second attempt)"
[ "$failures" -eq 0 ]
