#!/usr/bin/env bash
# Runs test presets of CMakePresets.json N times while every core is kept busy, and prints how
# many runs failed and why (each failing test's name and the first line of its output that tells
# the fault). It is for people chasing a test that fails now and then; CI does not run it.
#
#   scripts/stress-ci.sh [-n runs] [-R regex] [-j jobs] [-l load per core] [-c cores] [-t seconds] <test preset>...
#
#   Each run runs the given presets one after the other; "all" stands for the whole suite that
#   test.sh runs from the normal and the sanitizer builds (the presets normal and sanitizers).
#
#   -n  how many runs (default 10)
#   -R  only the tests whose name matches (passed to ctest -R)
#   -j  tests run side by side in each run (default: the number of cores)
#   -l  busy processes per core beside the tests (default 1; 0 runs without load)
#   -c  the whole run on this many cores, as on a CI machine that has no more: the tests and the
#       busy processes are pinned (taskset) to the first N of the cores the script may run on,
#       and "cores" above means these N (default: every core the script may run on)
#   -t  the whole stress run ends after this many seconds at the latest (default 3600): the busy
#       processes are started under `timeout` and killed when the script ends, however it ends
#
# The summary names each test that failed in any run, with the number of runs it failed in.
# The presets' builds must exist (cmake --preset P && cmake --build --preset P). End-to-end tests
# start their own X servers; unit tests that open a window use $DISPLAY (test.sh starts one; by
# hand, run the script under tests/support/ownDisplay.sh, whose server does not reset). The
# logs of every run stay in the folder printed at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

runs=10
regex=""
jobs=$(nproc)
jobsGiven=0
perCore=1
cores=""
limit=3600
while getopts "n:R:j:l:c:t:h" option; do
  case $option in
    n) runs=$OPTARG ;;
    R) regex=$OPTARG ;;
    j) jobs=$OPTARG; jobsGiven=1 ;;
    l) perCore=$OPTARG ;;
    c) cores=$OPTARG ;;
    t) limit=$OPTARG ;;
    *) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -lt 1 ]; then
  echo "usage: scripts/stress-ci.sh [-n runs] [-R regex] [-j jobs] [-l load per core] [-c cores] [-t seconds] <test preset>... (or all)" >&2
  exit 2
fi
presets=()
for name in "$@"; do
  if [ "$name" = all ]; then presets+=(normal sanitizers); else presets+=("$name"); fi
done
preset="${presets[*]}"
for number in "$runs" "$jobs" "$perCore" "$limit" ${cores:+"$cores"}; do
  case $number in '' | *[!0-9]*) echo "stress-ci: '$number' is not a count" >&2; exit 2 ;; esac
done

# The cores of the run: every one the script may run on, or the first N of them (-c N).
allowed=$(python3 -c 'import os; print(" ".join(str(c) for c in sorted(os.sched_getaffinity(0))))')
read -r -a allowedCores <<<"$allowed"
pin=()
coreCount=${#allowedCores[@]}
if [ -n "$cores" ]; then
  if [ "$cores" -lt 1 ] || [ "$cores" -gt "$coreCount" ]; then
    echo "stress-ci: -c $cores: the script may run on $coreCount cores (${allowed// /,})" >&2
    exit 2
  fi
  coreCount=$cores
  coreList=$(IFS=,; echo "${allowedCores[*]:0:$cores}")
  pin=(taskset -c "$coreList")
  [ "$jobsGiven" -eq 1 ] || jobs=$cores
fi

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

busy=$((coreCount * perCore))
for _ in $(seq 1 "$busy"); do
  "${pin[@]}" timeout "$limit" sh -c 'while :; do :; done' &
  loaders+=("$!")
done
echo "stress-ci: preset $preset${regex:+, tests matching '$regex'}, $runs runs, -j$jobs, $busy busy processes on $coreCount cores${coreList:+ ($coreList)}"

started=$(date +%s)
failedRuns=0
summary=""
# Each test that failed, as "name (preset)", with the number of runs it failed in.
declare -A failedIn=()
for run in $(seq 1 "$runs"); do
  if [ $(($(date +%s) - started)) -ge "$limit" ]; then
    echo "stress-ci: the time limit of $limit s is reached; $((run - 1)) runs done"
    runs=$((run - 1))
    break
  fi
  runStart=$(date +%s)
  status=0
  why=""
  for one in "${presets[@]}"; do
    args=(--preset "$one" -j"$jobs" --no-tests=error)
    [ -n "$regex" ] && args+=(-R "$regex")
    log="$logs/run$run.$one.log"
    "${pin[@]}" ctest "${args[@]}" >"$log" 2>&1
    presetStatus=$?
    [ "$presetStatus" -eq 0 ] || status=$presetStatus
    # The failing tests (ctest's closing list) and, for each, the first line of its output that
    # names the fault, or else its last line (a test that timed out may just have been slow).
    presetWhy=$(python3 - "$log" "$one" <<'PY'
import re, sys
lines = open(sys.argv[1], errors="replace").read().splitlines()
fault = re.compile(r"error|fail|sanitizer|time-?out|timed out|signal|abort|segmentation|assert|waiting for", re.I)
failed = []
if "The following tests FAILED:" in lines:
    for line in lines[lines.index("The following tests FAILED:") + 1:]:
        m = re.match(r"\s*\d+ - (.+) \((.+)\)$", line)
        if m:
            failed.append(m.groups())
for name, how in failed:
    output = []
    for i, line in enumerate(lines):
        if re.match(r"\s*\d+/\d+ Test +#\d+: %s \.+" % re.escape(name), line) and "Passed" not in line:
            for following in lines[i + 1:]:
                if re.match(r"\s*(\d+/\d+ Test +#\d+:|Start +\d+:|\d+% tests passed)", following):
                    break
                if following.strip():
                    output.append(following.strip())
            break
    first = next((line for line in output if fault.search(line)), None)
    if first is None:
        first = "last output: " + output[-1] if output else "no output"
    print("    %s (%s, %s): %s" % (name, sys.argv[2], how, first[:200]))
PY
)
    if [ "$presetStatus" -ne 0 ] && [ -z "$presetWhy" ]; then
      presetWhy="    ctest --preset $one: status $presetStatus: $(grep -m1 -iE 'error|fail' "$log")"
    fi
    [ -n "$presetWhy" ] && why+="${why:+$'\n'}$presetWhy"
    # Once a run for each test of this preset's closing list.
    while IFS= read -r name; do
      [ -n "$name" ] && failedIn["$name ($one)"]=$((${failedIn["$name ($one)"]:-0} + 1))
    done < <(printf '%s\n' "$presetWhy" | sed -n 's/^    \(.*\) (\([^,()]*\), [^()]*): .*/\1/p' | sort -u)
  done
  load=$(cut -d' ' -f1 /proc/loadavg)
  if [ "$status" -ne 0 ]; then
    failedRuns=$((failedRuns + 1))
    echo "run $run: FAILED ($(($(date +%s) - runStart)) s, load $load)"
    echo "$why"
    summary+="run $run:"$'\n'"$why"$'\n'
  else
    echo "run $run: passed ($(($(date +%s) - runStart)) s, load $load)"
  fi
done
stopLoad

echo "stress-ci: $failedRuns of $runs runs failed (preset $preset${regex:+, -R '$regex'}); logs in $logs"
if [ "$failedRuns" -ne 0 ]; then
  printf '%s' "$summary"
fi
if [ ${#failedIn[@]} -gt 0 ]; then
  echo "stress-ci: the tests that failed, with the number of runs each failed in (of $runs):"
  for test in "${!failedIn[@]}"; do printf '%6d  %s\n' "${failedIn[$test]}" "$test"; done | sort -k1,1nr -k2
fi
[ "$failedRuns" -eq 0 ]
