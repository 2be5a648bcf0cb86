# Sourced by the scripts that need an X server of their own (ownDisplay.sh, the start tests that
# need a server of a given kind): startOwnXvfb <WxHxD> [Xvfb options...] starts one (no TCP),
# exports DISPLAY and XAUTHORITY (the server lets in only the clients that hold its fresh cookie,
# see newXAuthority.sh) and stops it when the shell exits; a script that sets an EXIT trap of its
# own calls stopOwnXvfb in it. Keys do not repeat (-r): a driver's press and release of one key
# can lie further apart on a busy machine than the repeat delay.
. "$(dirname "${BASH_SOURCE[0]}")/bounded.sh"

startOwnXvfb() {
  local screen=$1
  shift
  local fdfile
  ownXvfbAuth=$("$(dirname "${BASH_SOURCE[0]}")/newXAuthority.sh") || return 1
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -r -auth "$ownXvfbAuth" "$@" 3>"$fdfile" >/dev/null 2>&1 &
  ownXvfbPid=$!
  trap stopOwnXvfb EXIT
  # 2.5 s times the load margin (DROZZLE_LOAD_MARGIN) at most.
  for _ in $(seq 1 $((25 * ${DROZZLE_LOAD_MARGIN:-4}))); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  if [ ! -s "$fdfile" ]; then
    echo "startOwnXvfb: Xvfb did not start" >&2
    rm -f "$fdfile"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$fdfile")" XAUTHORITY=$ownXvfbAuth
  rm -f "$fdfile"
}

# Ends the server and removes its cookie (the server reads the file again at each reset, so the
# file stays as long as the server runs).
stopOwnXvfb() {
  [ -n "${ownXvfbPid:-}" ] || return 0
  boundedStop "the X server's end" 5 "$ownXvfbPid" || true
  rm -rf "$(dirname "$ownXvfbAuth")"
}
