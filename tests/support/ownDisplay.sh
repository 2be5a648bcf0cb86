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
. "$(dirname "$(readlink -f "$0")")/ownXvfb.sh"
# DROZZLE_OWN_DISPLAY_SCREEN gives another screen size (for windows larger than the default). The
# server does not reset: a command's programs come and go, and a reset would close the window of
# one that starts while the last one leaves. It ends, and its cookie goes, when this script ends.
startOwnXvfb "${DROZZLE_OWN_DISPLAY_SCREEN:-1280x1024x24}" -noreset || exit 1
"$@"
