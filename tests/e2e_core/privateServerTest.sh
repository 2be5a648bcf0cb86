#!/usr/bin/env bash
# The X servers that the tests start let in only their own test's clients. A server is started
# as the tests start theirs (tests/support/ownDisplay.sh; startOwnXvfb of ownXvfb.sh, there
# without -noreset, so that the checks run again after the server's resets), and X clients
# (xdpyinfo) try it: the test's own, which holds the cookie of XAUTHORITY, gets in; one without
# a cookie, or with the cookie of another server (a program left over from an earlier test whose
# server had the same number), is refused by the server, also through the abstract socket alone
# (as a program outside the test's mount namespace, which sees no socket file of the test's, and
# reaches the server by its number) and through the socket file alone (from another network
# namespace). A refusal counts only when the server answered it: a client that reached no server
# fails the check. The cookie's folder is the caller's alone and goes when the server ends. Keys
# held down do not repeat on these servers.
# Usage: privateServerTest.sh
set -uo pipefail
here=$(dirname "$(readlink -f "$0")")
limit=$((10 * ${DROZZLE_LOAD_MARGIN:-4}))

# The checks on the server of $DISPLAY / $XAUTHORITY; prints a line for each, and how many failed
# is the status.
checks() {
  local failed=0 err other number
  err=$(mktemp)
  # probe <in|out> <who> [command prefix...]: xdpyinfo on $DISPLAY, run after the prefix.
  probe() {
    local expect=$1 who=$2 got tries=0
    shift 2
    # A server without -noreset resets whenever its last client leaves, as the one before this
    # did: a client that comes while it resets reaches nothing and tries again (at most 10 times).
    while :; do
      if timeout "$limit" "$@" xdpyinfo >/dev/null 2>"$err"; then
        got=in
      elif grep -q "Authorization required\|Invalid MIT-MAGIC-COOKIE-1 key" "$err"; then
        got=out
      else
        got="not reached ($(tr '\n' ' ' <"$err"))"
        tries=$((tries + 1))
        if [ "$tries" -lt 10 ]; then
          sleep 0.2
          continue
        fi
      fi
      break
    done
    if [ "$got" = "$expect" ]; then
      echo "  ok: $who: $got"
    else
      echo "  FAIL: $who: $got, not $expect"
      failed=$((failed + 1))
    fi
  }
  if [ "$(stat -c %a "$XAUTHORITY" 2>&1)" != 600 ] || [ "$(stat -c %a "$(dirname "$XAUTHORITY")" 2>&1)" != 700 ]; then
    echo "  FAIL: the cookie $XAUTHORITY is gone, or it or its folder can be read by others"
    failed=$((failed + 1))
  fi
  other=$("$here/../support/newXAuthority.sh") || return 1
  number=${DISPLAY#:}
  probe in "the test's client"
  probe out "a client without a cookie" env XAUTHORITY=/dev/null
  probe out "a client with another server's cookie" env XAUTHORITY="$other"
  # A mount namespace of its own with an empty /tmp/.X11-unix: only the abstract socket is left.
  if "$here/../support/privateFolders.sh" bash -c '[ "$DROZZLE_PRIVATE_X11" = 1 ] && [ ! -e /tmp/.X11-unix/X'"$number"' ]'; then
    probe in "the test's client through the abstract socket" "$here/../support/privateFolders.sh"
    probe out "a client without a cookie through the abstract socket" \
      "$here/../support/privateFolders.sh" env XAUTHORITY=/dev/null
  else
    echo "  (no mount namespace of its own here: the abstract socket is not tried alone)"
  fi
  # A network namespace of its own: the abstract socket lies in the server's, the file is left.
  if unshare -n true 2>/dev/null; then
    probe in "the test's client from another network namespace" unshare -n
    probe out "a client without a cookie from another network namespace" unshare -n env XAUTHORITY=/dev/null
  else
    echo "  (no network namespace of its own here: the socket file is not tried alone)"
  fi
  # A key held down does not repeat: under load a driver's press and release of one key can lie
  # further apart than the repeat delay, and the program would take a repeated character.
  local repeat
  repeat=$(timeout "$limit" python3 -c "$autoRepeatProbe" 2>&1)
  if [ "$repeat" = off ]; then
    echo "  ok: keys do not repeat"
  else
    echo "  FAIL: the keyboard's auto repeat is '$repeat', not off"
    failed=$((failed + 1))
  fi
  rm -rf "$(dirname "$other")" "$err"
  return "$failed"
}

# Prints the core keyboard's auto repeat (XGetKeyboardControl): on or off.
autoRepeatProbe='
import ctypes, sys
class State(ctypes.Structure):
    _fields_ = [("click", ctypes.c_int), ("bell", ctypes.c_int), ("pitch", ctypes.c_uint),
                ("duration", ctypes.c_uint), ("leds", ctypes.c_ulong), ("repeat", ctypes.c_int),
                ("repeats", ctypes.c_char * 32)]
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XGetKeyboardControl.argtypes = [ctypes.c_void_p, ctypes.POINTER(State)]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
state = State()
x.XGetKeyboardControl(display, ctypes.byref(state))
print("on" if state.repeat else "off")
'

if [ "${1:-}" = _checks ]; then
  echo "$XAUTHORITY" >"$2"
  checks
  exit
fi

for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "privateServerTest: $tool is missing; skipped"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

echo "a server of ownDisplay.sh:"
"$here/../support/ownDisplay.sh" bash "$here/privateServerTest.sh" _checks "$work/cookie" || failures=$((failures + 1))
if [ ! -s "$work/cookie" ] || [ -e "$(dirname "$(cat "$work/cookie")")" ]; then
  echo "  FAIL: the cookie's folder '$(dirname "$(cat "$work/cookie" 2>/dev/null)")' is left after the server"
  failures=$((failures + 1))
fi

rm -f "$work/cookie"
echo "a server of startOwnXvfb, which resets whenever its last client leaves:"
(
  . "$here/../support/ownXvfb.sh"
  startOwnXvfb 640x480x24 || exit 1
  echo "$XAUTHORITY" >"$work/cookie"
  checks && { echo " again, after the resets:"; checks; }
) || failures=$((failures + 1))
if [ ! -s "$work/cookie" ] || [ -e "$(dirname "$(cat "$work/cookie")")" ]; then
  echo "  FAIL: the cookie's folder '$(dirname "$(cat "$work/cookie" 2>/dev/null)")' is left after the server"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "privateServerTest: every server let in only its test's clients"
