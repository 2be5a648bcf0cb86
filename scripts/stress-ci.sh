#!/usr/bin/env bash
# Runs one test preset of CMakePresets.json N times while every core is kept busy, and prints how
# many runs failed and why (each failing test's name and the first line of its output that tells
# the fault). It is for people chasing a test that fails now and then; CI does not run it.
#
#   scripts/stress-ci.sh [-n runs] [-R regex] [-j jobs] [-l load per core] [-t seconds] <test preset>
#
#   -n  how many runs (default 10)
#   -R  only the tests whose name matches (passed to ctest -R)
#   -j  tests run side by side in each run (default: the number of cores)
#   -l  busy processes per core beside the tests (default 1; 0 runs without load)
#   -t  the whole stress run ends after this many seconds at the latest (default 3600): the busy
#       processes are started under `timeout` and killed when the script ends, however it ends
#
# The preset's build must exist (cmake --preset P && cmake --build --preset P). End-to-end tests
# start their own X servers; unit tests that open a window use $DISPLAY (test.sh starts one). The
# logs of every run stay in the folder printed at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

runs=10
regex=""
jobs=$(nproc)
perCore=1
limit=3600
while getopts "n:R:j:l:t:h" option; do
  case $option in
    n) runs=$OPTARG ;;
    R) regex=$OPTARG ;;
    j) jobs=$OPTARG ;;
    l) perCore=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) sed -n '2,16p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -ne 1 ]; then
  echo "usage: scripts/stress-ci.sh [-n runs] [-R regex] [-j jobs] [-l load per core] [-t seconds] <test preset>" >&2
  exit 2
fi
preset=$1
for number in "$runs" "$jobs" "$perCore" "$limit"; do
  case $number in '' | *[!0-9]*) echo "stress-ci: '$number' is not a count" >&2; exit 2 ;; esac
done

logs=$(mktemp -d "${TMPDIR:-/tmp}/stress-ci.XXXXXX")
loaders=()
stopLoad() {
  local pid
  for pid in "${loaders[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${loaders[@]}"; do wait "$pid" 2>/dev/null; done
  loaders=()
}
trap stopLoad EXIT
trap 'exit 130' INT TERM

busy=$(($(nproc) * perCore))
for _ in $(seq 1 "$busy"); do
  timeout "$limit" sh -c 'while :; do :; done' &
  loaders+=("$!")
done
echo "stress-ci: preset $preset${regex:+, tests matching '$regex'}, $runs runs, -j$jobs, $busy busy processes on $(nproc) cores"

started=$(date +%s)
failedRuns=0
summary=""
for run in $(seq 1 "$runs"); do
  if [ $(($(date +%s) - started)) -ge "$limit" ]; then
    echo "stress-ci: the time limit of $limit s is reached; $((run - 1)) runs done"
    runs=$((run - 1))
    break
  fi
  junit="$logs/run$run.xml"
  args=(--preset "$preset" -j"$jobs" --output-junit "$junit")
  [ -n "$regex" ] && args+=(-R "$regex")
  runStart=$(date +%s)
  ctest "${args[@]}" >"$logs/run$run.log" 2>&1
  status=$?
  load=$(cut -d' ' -f1 /proc/loadavg)
  # The failing tests and, for each, the first output line that names the fault.
  why=$(python3 - "$junit" <<'PY'
import re, sys, xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
except Exception as error:
    print(f"    (no test results: {error})")
    sys.exit(0)
fault = re.compile(r"error|fail|FAIL|ERROR|Sanitizer|time-?out|Timeout|signal|Aborted|Segmentation|waiting for|assert", re.I)
for case in root.iter("testcase"):
    status = case.get("status", "")
    if status in ("run", "notrun", "disabled", "") and case.find("failure") is None:
        continue
    if status == "notrun" or case.find("skipped") is not None:
        continue
    text = case.findtext("system-out") or ""
    failure = case.find("failure")
    message = failure.get("message", "") if failure is not None else status
    lines = [line.strip() for line in text.splitlines() if line.strip()]
    first = next((line for line in lines if fault.search(line)), lines[-1] if lines else "")
    print(f"    {case.get('name')} ({message}): {first[:200]}")
PY
)
  if [ "$status" -ne 0 ]; then
    failedRuns=$((failedRuns + 1))
    [ -n "$why" ] || why="    ctest status $status: $(grep -m1 -iE 'error|fail' "$logs/run$run.log")"
    echo "run $run: FAILED ($(($(date +%s) - runStart)) s, load $load)"
    echo "$why"
    summary+="run $run:"$'\n'"$why"$'\n'
  else
    echo "run $run: passed ($(($(date +%s) - runStart)) s, load $load)"
  fi
done
stopLoad

echo "stress-ci: $failedRuns of $runs runs failed (preset $preset${regex:+, -R '$regex'}); logs in $logs"
[ "$failedRuns" -eq 0 ] || printf '%s' "$summary"
[ "$failedRuns" -eq 0 ]
