#!/usr/bin/env bash
# A private two-machine LAN for tests that broadcast: two network namespaces joined by a veth
# pair, each with loopback, one address and a default route through its end of the pair (or,
# with --no-route, none: two machines on one switch with fixed addresses and no gateway).
# Nothing here touches the machine's own interfaces: the pair is created inside the first
# namespace with its peer end placed straight into the second.
#
#   netns.sh check                  exit 0 when namespaces can be made here; otherwise print
#                                   why and exit 77 (the ctest skip code)
#   netns.sh up TAG [--no-route] [--second-address]
#                                   create the namespaces drz-TAG-a and drz-TAG-b; --no-route
#                                   leaves out the default routes (only the link's own /24 is
#                                   routed, so the system refuses 255.255.255.255);
#                                   --second-address gives each side a second address on its
#                                   end of the pair (see addr2), a second machine of the LAN
#   netns.sh down TAG               stop what still runs inside them and remove them
#   netns.sh exec TAG a|b CMD...    run CMD inside side a or b, after checking from inside that
#                                   it really is there (exports DROZZLE_TEST_NETNS and
#                                   DROZZLE_TEST_VETH for the program's own check)
#   netns.sh guard TAG a|b          exit 0 only when the calling process is inside that side
#   netns.sh addr a|b               the address of that side
#   netns.sh addr2 a|b              the second address of that side (up --second-address)
#
# TAG: 1 to 10 lower-case letters or digits, unique per run (for example a letter and $$).
set -u

SELF=$(readlink -f "$0")
SUBNET=10.213.7
SKIP=77

die() { echo "netns.sh: $*" >&2; exit 1; }

# The ip tool, its complaints kept out of the test's output: "ip netns" and "ip link show" read
# every namespace under /run/netns, and one that another test is making at that moment makes
# them say "Error: Peer netns reference is invalid." on standard error, though they succeed.
# What a failing call said is kept in IP_ERROR for the message that reports the failure (in this
# shell; a call in a pipeline keeps it in its own).
# Each call has a limit (10 s times the load margin, bounded.sh); one that runs out says so and
# ends the script at once.
. "$(dirname "$SELF")/../support/bounded.sh"
IP_LIMIT=$(boundedLimit 10)
IP_ERROR=""
ipq() {
  local said rc
  { said=$(timeout -k 5 "$IP_LIMIT" ip "$@" 2>&1 1>&3 3>&-); rc=$?; } 3>&1
  if [[ $rc -eq 124 || $rc -eq 137 ]]; then
    echo "FAIL: netns.sh: ip $* did not end within $IP_LIMIT s" >&2
    boundedAbort
  fi
  [[ $rc -eq 0 ]] || IP_ERROR="ip $*: ${said:-exit status $rc}"
  return $rc
}

valid_tag() { [[ "$1" =~ ^[a-z0-9]{1,10}$ ]] || die "bad tag '$1' (1 to 10 of a-z, 0-9)"; }
valid_side() { [[ "$1" == a || "$1" == b ]] || die "bad side '$1' (a or b)"; }
ns_name() { echo "drz-$1-$2"; }
veth_name() { echo "dz$1$2"; }
side_addr() { if [[ "$1" == a ]]; then echo "$SUBNET.1"; else echo "$SUBNET.2"; fi; }
side_addr2() { if [[ "$1" == a ]]; then echo "$SUBNET.3"; else echo "$SUBNET.4"; fi; }

cmd_check() {
  if ! command -v ip >/dev/null 2>&1; then echo "netns.sh: skipped: the ip tool is missing" >&2; exit $SKIP; fi
  if [[ $(id -u) -ne 0 ]]; then echo "netns.sh: skipped: network namespaces need root" >&2; exit $SKIP; fi
  local probe="drz-check-$$"
  if ! ipq netns add "$probe"; then
    echo "netns.sh: skipped: cannot create network namespaces here (ip netns add failed)" >&2
    exit $SKIP
  fi
  local ok=0
  ipq -n "$probe" link add dzchk0 type veth peer name dzchk1 >/dev/null || ok=1
  ipq netns del "$probe"
  if [[ $ok -ne 0 ]]; then echo "netns.sh: skipped: cannot create veth pairs here" >&2; exit $SKIP; fi
  exit 0
}

cmd_up() {
  local tag=$1; valid_tag "$tag"; shift
  local route=1 second=0 option
  for option in "$@"; do
    case "$option" in
      --no-route) route=0 ;;
      --second-address) second=1 ;;
      *) die "up: unknown option '$option'" ;;
    esac
  done
  local a b va vb
  a=$(ns_name "$tag" a); b=$(ns_name "$tag" b)
  va=$(veth_name "$tag" a); vb=$(veth_name "$tag" b)
  ipq netns add "$a" || die "cannot create $a ($IP_ERROR)"
  if ! ipq netns add "$b"; then ipq netns del "$a"; die "cannot create $b ($IP_ERROR)"; fi
  if ! {
    ipq -n "$a" link add "$va" type veth peer name "$vb" netns "$b" &&
    ipq -n "$a" link set lo up && ipq -n "$b" link set lo up &&
    ipq -n "$a" addr add "$SUBNET.1/24" dev "$va" && ipq -n "$b" addr add "$SUBNET.2/24" dev "$vb" &&
    ipq -n "$a" link set "$va" up && ipq -n "$b" link set "$vb" up &&
    { [[ $route -eq 0 ]] || { ipq -n "$a" route add default dev "$va" && ipq -n "$b" route add default dev "$vb"; }; } &&
    { [[ $second -eq 0 ]] || { ipq -n "$a" addr add "$(side_addr2 a)/24" dev "$va" &&
                               ipq -n "$b" addr add "$(side_addr2 b)/24" dev "$vb"; }; }
  }; then
    local said=$IP_ERROR
    cmd_down "$tag"
    die "cannot set up the link between $a and $b ($said)"
  fi
  # Wait until both ends carry traffic, 5 s times the load margin at most.
  local i
  for i in $(seq 1 $((10 * $(boundedLimit 5)))); do
    if ipq -n "$a" -o link show "$va" | grep -q 'state UP' && ipq -n "$b" -o link show "$vb" | grep -q 'state UP'; then
      return 0
    fi
    sleep 0.1
  done
  cmd_down "$tag"
  die "the link between $a and $b did not come up"
}

cmd_down() {
  local tag=$1; valid_tag "$tag"
  local side ns pid
  for side in a b; do
    ns=$(ns_name "$tag" "$side")
    ipq netns list | grep -qw "^$ns" || continue
    # Only this run's test programs can be inside its namespaces.
    for pid in $(ipq netns pids "$ns"); do kill "$pid" 2>/dev/null; done
    sleep 0.2
    for pid in $(ipq netns pids "$ns"); do kill -9 "$pid" 2>/dev/null; done
    ipq netns del "$ns"
  done
  return 0
}

# Exit 0 only when this process is inside the side's namespace and that namespace holds
# nothing but loopback and its end of the pair.
cmd_guard() {
  local tag=$1 side=$2; valid_tag "$tag"; valid_side "$side"
  local ns veth here links
  ns=$(ns_name "$tag" "$side"); veth=$(veth_name "$tag" "$side")
  here=$(ipq netns identify $$)
  if [[ "$here" != "$ns" ]]; then
    echo "netns.sh: refusing: not inside the test namespace $ns (inside: ${here:-no test namespace})" >&2
    return 1
  fi
  links=$(ipq -o link show | awk -F': ' '{ sub(/@.*/, "", $2); print $2 }' | sort | tr '\n' ' ')
  local want
  want=$(printf '%s\n' lo "$veth" | sort | tr '\n' ' ')
  if [[ "$links" != "$want" ]]; then
    echo "netns.sh: refusing: $ns has unexpected interfaces: $links" >&2
    return 1
  fi
  return 0
}

cmd_exec() {
  local tag=$1 side=$2; shift 2; valid_tag "$tag"; valid_side "$side"
  [[ $# -gt 0 ]] || die "exec: no command"
  exec ip netns exec "$(ns_name "$tag" "$side")" "$SELF" _inside "$tag" "$side" "$@"
}

cmd_inside() {
  local tag=$1 side=$2; shift 2
  cmd_guard "$tag" "$side" || exit 1
  export DROZZLE_TEST_NETNS; DROZZLE_TEST_NETNS=$(ns_name "$tag" "$side")
  export DROZZLE_TEST_VETH; DROZZLE_TEST_VETH=$(veth_name "$tag" "$side")
  exec "$@"
}

case "${1:-}" in
  check) cmd_check ;;
  up) [[ $# -ge 2 ]] || die "usage: up TAG [--no-route] [--second-address]"; shift; cmd_up "$@" ;;
  down) [[ $# -eq 2 ]] || die "usage: down TAG"; cmd_down "$2" ;;
  exec) [[ $# -ge 4 ]] || die "usage: exec TAG a|b CMD..."; shift; cmd_exec "$@" ;;
  _inside) shift; cmd_inside "$@" ;;
  guard) [[ $# -eq 3 ]] || die "usage: guard TAG a|b"; cmd_guard "$2" "$3" ;;
  addr) [[ $# -eq 2 ]] || die "usage: addr a|b"; valid_side "$2"; side_addr "$2" ;;
  addr2) [[ $# -eq 2 ]] || die "usage: addr2 a|b"; valid_side "$2"; side_addr2 "$2" ;;
  *) die "usage: netns.sh check | up TAG [--no-route] [--second-address] | down TAG | exec TAG a|b CMD... | guard TAG a|b | addr a|b | addr2 a|b" ;;
esac
