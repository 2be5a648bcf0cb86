# Sourced by the start tests that need an X server of a given kind: startOwnXvfb <WxHxD> [Xvfb
# options...] starts one (no TCP), exports DISPLAY and stops it when the shell exits.
startOwnXvfb() {
  local screen=$1
  shift
  local fdfile
  fdfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$fdfile" >/dev/null 2>&1 &
  ownXvfbPid=$!
  trap 'kill "$ownXvfbPid" 2>/dev/null; wait "$ownXvfbPid" 2>/dev/null' EXIT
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
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
}
