#!/usr/bin/env bash
# LAN discovery between two programs on two "machines": a discovery server for this game and
# one for another game in namespace a, a discovery client in namespace b. The client must list
# the server of its game, with its name, address and game port, exactly once, and nothing else.
# A third server of the game has a host name of 1000 characters, too long for one answer: it
# sends the name cut to what fits, and is listed with that.
# Skips (exit 77) where network namespaces cannot be made.
set -u
PROBE=${1:?usage: discovery_test.sh PATH_TO_discovery_probe}
HERE=$(dirname "$(readlink -f "$0")")
NETNS="$HERE/netns.sh"

"$NETNS" check || exit $?

fail() { echo "discovery_test: FAIL: $*" >&2; exit 1; }

# A program started outside the test namespaces must refuse to broadcast.
env -u DROZZLE_TEST_NETNS -u DROZZLE_TEST_VETH timeout 5 "$PROBE" client --seconds 1 >/dev/null 2>&1
[[ $? -eq 2 ]] || fail "the probe did not refuse to run outside a test namespace"

TAG="d$$"
TAG=${TAG:0:10}
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
  "$NETNS" down "$TAG"
}
trap cleanup EXIT
"$NETNS" up "$TAG" || fail "cannot set up the namespaces"

# The guard itself: from here (outside), and from the wrong side.
"$NETNS" guard "$TAG" a 2>/dev/null && fail "guard accepted the machine's own namespace"
"$NETNS" exec "$TAG" b "$NETNS" guard "$TAG" a 2>/dev/null && fail "guard accepted the wrong namespace"

WORK=$(mktemp -d)
trap 'cleanup; rm -rf "$WORK"' EXIT

"$NETNS" exec "$TAG" a timeout 20 "$PROBE" server --name "Net Host" --game-port 46093 --seconds 12 >"$WORK/server.out" 2>"$WORK/server.err" &
PIDS+=($!)
"$NETNS" exec "$TAG" a timeout 20 "$PROBE" server --name "Other Game" --game-port 46111 --game-id Elsewhere --seconds 12 >"$WORK/other.out" 2>"$WORK/other.err" &
PIDS+=($!)
LONG_NAME=$(printf 'L%.0s' $(seq 1 1000))
"$NETNS" exec "$TAG" a timeout 20 "$PROBE" server --name "$LONG_NAME" --game-port 46112 --seconds 12 >"$WORK/long.out" 2>"$WORK/long.err" &
PIDS+=($!)

# The client stays 1.5 s after its first find: three more request cycles, in which the same
# server answers again and must not be listed again.
"$NETNS" exec "$TAG" b timeout 15 "$PROBE" client --seconds 10 --expect 2 --linger-ms 1500 >"$WORK/client.out" 2>"$WORK/client.err"
rc=$?

cat "$WORK/client.out"
cat "$WORK/client.err" "$WORK/server.err" "$WORK/other.err" "$WORK/long.err" >&2
grep -q '^LISTENING$' "$WORK/server.out" || fail "the server could not bind the discovery port"
[[ $rc -eq 0 ]] || fail "the client found no server in time (exit $rc)"
expected=$(printf 'FOUND\tNet Host\t%s\t46093' "$("$NETNS" addr a)")
[[ $(grep -c '^FOUND' "$WORK/client.out") -eq 2 ]] || fail "expected exactly two servers listed"
grep -qxF "$expected" "$WORK/client.out" || fail "expected the line: $expected"
# 1024 bytes a datagram: 39 bytes of record around the name leave 985 of its characters.
expected_long=$(printf 'FOUND\t%s\t%s\t46112' "${LONG_NAME:0:985}" "$("$NETNS" addr a)")
grep -qxF "$expected_long" "$WORK/client.out" || fail "expected the long-named server, its name cut to 985 characters"
echo "discovery_test: ok"
exit 0
