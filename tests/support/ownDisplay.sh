#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280 x 1024, 24 bits, no TCP), so that tests
# that show windows, move the pointer and read the screen can run side by side. The server ends
# with the command; the command's exit status is the script's. The server lets in only the
# command and what it starts: they find its fresh cookie in XAUTHORITY (newXAuthority.sh), and a
# program of the machine that picks the server's display number is refused. Server and command
# run behind a /tmp/.X11-unix of their own (privateFolders.sh), unless the caller already gave
# them one: the server's socket file then never replaces or deletes that of another server of the
# machine, and a program of the command in another network namespace finds only this server's
# file.
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: ownDisplay.sh command [argument ...]" >&2
  exit 2
fi
if [ -z "${DROZZLE_PRIVATE_X11:-}" ]; then
  exec "$(dirname "$(readlink -f "$0")")/privateFolders.sh" "$(readlink -f "$0")" "$@"
fi
. "$(dirname "$(readlink -f "$0")")/bounded.sh"
auth=$("$(dirname "$(readlink -f "$0")")/newXAuthority.sh") || exit 1
fdfile=$(mktemp)
# DROZZLE_OWN_DISPLAY_SCREEN gives another screen size (for windows larger than the default).
# Keys do not repeat (-r): a driver's press and release of one key can lie further apart on a
# busy machine than the repeat delay.
Xvfb -displayfd 3 -screen 0 "${DROZZLE_OWN_DISPLAY_SCREEN:-1280x1024x24}" -nolisten tcp -noreset -r -auth "$auth" 3>"$fdfile" >/dev/null 2>&1 &
server=$!
cleanup() {
  boundedStop "the X server's end" 5 "$server" || true
  rm -f "$fdfile"
  rm -rf "$(dirname "$auth")"
}
trap cleanup EXIT
# 2.5 s times the load margin (DROZZLE_LOAD_MARGIN) at most.
for _ in $(seq 1 $((25 * ${DROZZLE_LOAD_MARGIN:-4}))); do
  [ -s "$fdfile" ] && break
  sleep 0.1
done
if [ ! -s "$fdfile" ]; then
  echo "ownDisplay.sh: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$fdfile")" XAUTHORITY=$auth
"$@"
