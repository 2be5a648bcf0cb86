#!/usr/bin/env bash
# Runs a command in a mount namespace of its own in which /tmp/.X11-unix (and, with --netns,
# /run/netns) is an empty folder that only the command and what it starts see.
#
#   privateFolders.sh [--netns] command [argument ...]
#
# An X server's socket file lies in /tmp/.X11-unix, which every network namespace of the machine
# shares, while its abstract socket lies in the network namespace it was started in. An Xvfb in
# another network namespace finds a display number free that a server of the machine holds,
# replaces that server's socket file and deletes it when it ends, and a program in a test's
# network namespace (which reaches its X server through the file) may then talk to a server that
# is not its test's. Behind a private /tmp/.X11-unix a test's server neither replaces nor deletes
# the file of another, and the test's programs find only their own server's file.
# With --netns the names of `ip netns add` are the command's own as well: "ip netns" reads every
# namespace under /run/netns, and one that another test is making at that moment makes it
# complain; a namespace left behind by a killed test goes with its mount namespace.
#
# Where no mount namespace can be made (not root, no unshare), the command runs as it is. The
# command finds DROZZLE_PRIVATE_X11 (and DROZZLE_PRIVATE_NETNS) set to 1 when its folders are its
# own, to 0 when they are the machine's.
set -uo pipefail
SELF=$(readlink -f "$0")
netns=0
if [ "${1:-}" = --netns ]; then
  netns=1
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: privateFolders.sh [--netns] command [argument ...]" >&2
  exit 2
fi

if [ "${1:-}" = _inside ]; then
  shift
  export DROZZLE_PRIVATE_X11=0
  if mkdir -p /tmp/.X11-unix && mount -t tmpfs -o mode=1777,size=1m drozzle-x11 /tmp/.X11-unix 2>/dev/null; then
    DROZZLE_PRIVATE_X11=1
  fi
  if [ "$netns" -eq 1 ]; then
    export DROZZLE_PRIVATE_NETNS=0
    if mkdir -p /run/netns && mount -t tmpfs -o mode=755,size=1m drozzle-netns /run/netns 2>/dev/null; then
      DROZZLE_PRIVATE_NETNS=1
    fi
  fi
  exec "$@"
fi

if [ "$(id -u)" -eq 0 ] && command -v unshare >/dev/null 2>&1 && unshare -m --propagation private true 2>/dev/null; then
  if [ "$netns" -eq 1 ]; then
    exec unshare -m --propagation private "$SELF" --netns _inside "$@"
  fi
  exec unshare -m --propagation private "$SELF" _inside "$@"
fi
export DROZZLE_PRIVATE_X11=0
[ "$netns" -eq 0 ] || export DROZZLE_PRIVATE_NETNS=0
exec "$@"
