#!/usr/bin/env bash
# Time limits for the steps of the test scripts, scaled by the load margin (DROZZLE_LOAD_MARGIN,
# default 4). Sourced by bash scripts; run as a command (bounded.sh STEP SECONDS COMMAND...) it
# bounds one command of a shell that cannot source it (a check that xWindowDriver runs).
#
#   bounded [-o FILE] STEP SECONDS COMMAND [ARGUMENT ...]
#       runs the command under coreutils' timeout: SECONDS (what the step takes at most on a
#       quiet machine) times the margin, then SIGKILL 5 s later. Its status is the command's. One
#       that runs out prints "FAIL: STEP did not end within N s" on standard error and ends the
#       script at once, also from a command substitution or a pipeline (the script is sent
#       SIGTERM; its EXIT trap runs). With -o the command's output (both streams) goes to FILE,
#       and the failure still to the script's standard error.
#   boundedStop STEP SECONDS PID [SIGNAL]
#       sends the signal (TERM by default; "-" sends none) to the child PID and waits for its
#       end, SECONDS times the margin at most; its status is the child's. One that does not end
#       is sent SIGKILL, "FAIL: STEP ..." is printed and the status is 124 (the caller decides:
#       a clean-up goes on, a step ends the script with boundedAbort).
#   boundedAbort
#       ends the script at once with status 1 (from a subshell too).
#   boundedLimit SECONDS
#       SECONDS times the margin, whole seconds.
boundedScript=$$

boundedLimit() {
  awk -v q="$1" -v m="${DROZZLE_LOAD_MARGIN:-4}" 'BEGIN { if (m + 0 < 1) m = 4; s = int(q * m + 0.5); print (s < 1 ? 1 : s) }'
}

boundedAbort() {
  [ "${BASHPID:-$$}" = "$boundedScript" ] || kill -TERM "$boundedScript" 2>/dev/null
  exit 1
}

bounded() {
  local output="" step limit status
  if [ "$1" = -o ]; then
    output=$2
    shift 2
  fi
  step=$1
  limit=$(boundedLimit "$2")
  shift 2
  if [ -n "$output" ]; then
    timeout -k 5 "$limit" "$@" >"$output" 2>&1
  else
    timeout -k 5 "$limit" "$@"
  fi
  status=$?
  # 124: the limit ran out; 137: the command did not end on SIGTERM and was killed.
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    echo "FAIL: $step did not end within $limit s" >&2
    boundedAbort
  fi
  return "$status"
}

boundedStop() {
  local step=$1 limit pid=$3 signal=${4:-TERM} tries
  limit=$(boundedLimit "$2")
  [ "$signal" = - ] || kill -"$signal" "$pid" 2>/dev/null
  # The shell takes a child's end (and keeps its status for wait) as it comes; it is looked for
  # every 50 ms, the limit's worth of times.
  tries=$((limit * 20))
  while kill -0 "$pid" 2>/dev/null; do
    tries=$((tries - 1))
    if [ "$tries" -lt 0 ]; then
      kill -KILL "$pid" 2>/dev/null
      echo "FAIL: $step: the process did not end within $limit s and was killed" >&2
      return 124
    fi
    sleep 0.05
  done
  wait "$pid" 2>/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  if [ $# -lt 3 ]; then
    echo "usage: bounded.sh [-o FILE] STEP SECONDS COMMAND [ARGUMENT ...]" >&2
    exit 2
  fi
  bounded "$@"
fi
