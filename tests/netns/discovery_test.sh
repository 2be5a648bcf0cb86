#!/usr/bin/env bash
# LAN discovery between programs on two "machines" (namespace a hosts, b searches).
#
#   discovery_test.sh PROBE [--no-route] [--case basic|flood-same|flood-other|same-name]
#
# basic: a discovery server for this game and one for another game in namespace a, a client in
#   namespace b. The client must list the server of its game, with its name, address and game
#   port, exactly once, and nothing else. A third server of the game has a host name of 1000
#   characters, too long for one answer: it sends the name cut to what fits, and is listed with
#   that.
# flood-same: beside the host "Hostess", a rogue on the host's own address answers every search
#   at once from four sockets of its own with four made-up servers each; the host must be listed.
# flood-other: a rogue on another address of the LAN (namespace a's second address) answers
#   every search at once with 3,000 made-up servers; the host must be listed.
# same-name: a rogue on another address answers with the host's name and game port; both rows
#   are listed, each with its own address.
# --no-route: the LAN has no gateway (no default route: the system refuses 255.255.255.255).
# Each case prints a line "FIGURE<TAB>case<TAB>route|no route<TAB>found|not found<TAB>seconds
# to the host's row<TAB>rows listed".
# Skips (exit 77) where network namespaces cannot be made.
set -u
PROBE=${1:?usage: discovery_test.sh PATH_TO_discovery_probe [--no-route] [--case CASE]}
shift
HERE=$(dirname "$(readlink -f "$0")")
NETNS="$HERE/netns.sh"
ROUTE=()
CASE=basic
while [[ $# -gt 0 ]]; do
  case "$1" in
    --no-route) ROUTE=(--no-route) ;;
    --case) CASE=${2:?--case needs a name}; shift ;;
    *) echo "discovery_test: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

# Every outside call has a limit that ends the test at once, naming the step (bounded.sh).
. "$HERE/../support/bounded.sh"

"$NETNS" check || exit $?

fail() { echo "discovery_test: FAIL: $*" >&2; exit 1; }

# A program started outside the test namespaces must refuse to broadcast.
bounded -o /dev/null "the probe outside a test namespace" 5 env -u DROZZLE_TEST_NETNS -u DROZZLE_TEST_VETH \
  "$PROBE" client --seconds 1
[[ $? -eq 2 ]] || fail "the probe did not refuse to run outside a test namespace"

TAG="d$$"
TAG=${TAG:0:10}
PIDS=()
WORK=$(mktemp -d)
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do boundedStop "a probe's end" 10 "$pid"; done
  "$NETNS" down "$TAG"
  rm -rf "$WORK"
}
trap cleanup EXIT
"$NETNS" up "$TAG" "${ROUTE[@]}" --second-address || fail "cannot set up the namespaces"
if [[ ${#ROUTE[@]} -gt 0 ]]; then
  bounded "ip route show in namespace b" 10 "$NETNS" exec "$TAG" b ip route show | grep -q '^default' &&
    fail "namespace b has a default route"
fi

# The guard itself: from here (outside), and from the wrong side.
"$NETNS" guard "$TAG" a 2>/dev/null && fail "guard accepted the machine's own namespace"
"$NETNS" exec "$TAG" b "$NETNS" guard "$TAG" a 2>/dev/null && fail "guard accepted the wrong namespace"

HOST_ADDR=$("$NETNS" addr a)
OTHER_ADDR=$("$NETNS" addr2 a)
# A server or rogue ends by itself after its 12 s; its start may take 2 s times the load margin.
PROBE_LIMIT=$((12 + $(boundedLimit 2)))
serve() { # name, game port, extra options...
  local name=$1 port=$2; shift 2
  "$NETNS" exec "$TAG" a timeout -k 5 "$PROBE_LIMIT" "$PROBE" server --name "$name" --game-port "$port" --seconds 12 "$@" \
    >"$WORK/server_$port.out" 2>"$WORK/server_$port.err" &
  PIDS+=($!)
}
rogue() { # options...
  "$NETNS" exec "$TAG" a timeout -k 5 "$PROBE_LIMIT" "$PROBE" rogue --seconds 12 "$@" >"$WORK/rogue.out" 2>"$WORK/rogue.err" &
  PIDS+=($!)
}
wait_listening() { # file: 5 s times the load margin at most
  local i
  for i in $(seq 1 $((10 * $(boundedLimit 5)))); do grep -q '^LISTENING$' "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
# The host answers within its pause of 500 ms: a search finds it within a second or two on a
# quiet machine; the client searches 1.5 s times the load margin (at most 10 s).
MARGIN=${DROZZLE_LOAD_MARGIN:-4}
SEARCH_SECONDS=$(awk -v m="$MARGIN" 'BEGIN { s = int(1.5 * m + 0.5); if (s < 2) s = 2; if (s > 10) s = 10; print s }')
SEARCH_LIMIT=$(boundedLimit 15)
search() { # options...: the client in namespace b
  "$NETNS" exec "$TAG" b timeout -k 5 "$SEARCH_LIMIT" "$PROBE" client --seconds "$SEARCH_SECONDS" "$@" \
    >"$WORK/client.out" 2>"$WORK/client.err"
  rc=$?
  if [[ $rc -eq 124 || $rc -eq 137 ]]; then
    cat "$WORK/client.out" "$WORK/client.err" >&2
    fail "the search did not end within $SEARCH_LIMIT s"
  fi
  cat "$WORK/client.out"
  cat "$WORK/client.err" "$WORK"/*.err >&2
}
figure() { # what the client found of the host (name, default Hostess)
  local name=${1:-Hostess} line seconds rows route
  route=$([[ ${#ROUTE[@]} -gt 0 ]] && echo "no route" || echo "route")
  line=$(grep -P "^FOUND\t$name\t$HOST_ADDR\t46093\t" "$WORK/client.out" | head -1)
  seconds=$(echo "$line" | cut -f5)
  rows=$(grep -c '^FOUND' "$WORK/client.out")
  printf 'FIGURE\t%s\t%s\t%s\t%s\t%s\n' "$CASE" "$route" "$([[ -n $line ]] && echo found || echo "not found")" \
    "${seconds:--}" "$rows"
}
rows() { cut -f1-4 "$WORK/client.out" | grep '^FOUND'; }

case "$CASE" in
  basic)
    serve "Net Host" 46093
    serve "Other Game" 46111 --game-id Elsewhere
    LONG_NAME=$(printf 'L%.0s' $(seq 1 1000))
    serve "$LONG_NAME" 46112
    wait_listening "$WORK/server_46093.out" || fail "the server could not bind the discovery port"
    # The client stays 1.5 s after its first finds: three more request cycles, in which the
    # same servers answer again and must not be listed again.
    search --expect 2 --linger-ms 1500
    figure "Net Host"
    [[ $rc -eq 0 ]] || fail "the client found no server in time (exit $rc)"
    expected=$(printf 'FOUND\tNet Host\t%s\t46093' "$HOST_ADDR")
    [[ $(grep -c '^FOUND' "$WORK/client.out") -eq 2 ]] || fail "expected exactly two servers listed"
    rows | grep -qxF "$expected" || fail "expected the line: $expected"
    # 1024 bytes a datagram: 39 bytes of record around the name leave 985 of its characters.
    expected_long=$(printf 'FOUND\t%s\t%s\t46112' "${LONG_NAME:0:985}" "$HOST_ADDR")
    rows | grep -qxF "$expected_long" || fail "expected the long-named server, its name cut to 985 characters"
    grep -q '^SEARCH FAILED' "$WORK/client.out" && fail "the client says no network could be searched"
    ;;
  flood-same|flood-other)
    if [[ $CASE == flood-same ]]; then
      rogue --sockets 4 --answers 4
    else
      rogue --from "$OTHER_ADDR" --answers 3000
    fi
    wait_listening "$WORK/rogue.out" || fail "the rogue could not open its sockets"
    serve "Hostess" 46093
    wait_listening "$WORK/server_46093.out" || fail "the server could not bind the discovery port"
    search --expect 1 --want Hostess --want-port 46093 --linger-ms 1000
    figure
    [[ $rc -eq 0 ]] || fail "the host was not listed in time (exit $rc)"
    rogue_rows=$(grep -c -P '^FOUND\tRogue\t' "$WORK/client.out")
    [[ $rogue_rows -ge 1 ]] || fail "the rogue's answers did not arrive"
    [[ $rogue_rows -le 4 ]] || fail "the rogue has $rogue_rows rows, more than its share of 4"
    ;;
  same-name)
    rogue --from "$OTHER_ADDR" --name Hostess --answers 1 --first-port 46093
    wait_listening "$WORK/rogue.out" || fail "the rogue could not open its sockets"
    serve "Hostess" 46093
    wait_listening "$WORK/server_46093.out" || fail "the server could not bind the discovery port"
    search --expect 2 --want Hostess --want-port 46093 --linger-ms 1000
    figure
    [[ $rc -eq 0 ]] || fail "the two rows were not listed in time (exit $rc)"
    rows | grep -qxF "$(printf 'FOUND\tHostess\t%s\t46093' "$HOST_ADDR")" || fail "the host's row is missing"
    rows | grep -qxF "$(printf 'FOUND\tHostess\t%s\t46093' "$OTHER_ADDR")" || fail "the rogue's row is missing"
    [[ $(grep -c '^FOUND' "$WORK/client.out") -eq 2 ]] || fail "expected exactly two rows"
    ;;
  *) fail "unknown case $CASE" ;;
esac
echo "discovery_test: ok"
exit 0
