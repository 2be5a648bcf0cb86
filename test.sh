#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest:
#   1. the normal build: unit tests, end-to-end tests of the real program under Xvfb, benchmarks;
#   2. the unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the fuzz targets (clang, libFuzzer), each for a fixed time;
#   4. the unit tests of the test programs that start threads with ThreadSanitizer.
# Before the builds, scripts/checkIncludes.py checks that no source folder includes one of a higher
# target and that the folders of a target include each other without a loop. The builds are the
# presets of CMakePresets.json. After the tests, scripts/checkReadmeTests.py checks that each test
# example of README.md selects tests.
#
# The tests wait much of their time (for X servers, windows, log lines, pictures), so the next build
# runs beside each test stage at the lowest priority and takes only what the tests leave of the
# cores: the fuzz build (small) and the sanitizer build beside the normal tests, the
# ThreadSanitizer build beside the sanitizer tests. Each fuzz target fuzzes for a fixed time
# whatever else runs, so the fuzz targets run next, beside what is left of the ThreadSanitizer
# build (both at normal priority); its tests run once it is built.
#
# It ends with a summary: each stage with its result and time, and the tests that failed, by name.
# The last line says whether everything passed; the exit status is 0 only then.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
# The run keeps the socket files of its X servers in a /tmp/.X11-unix of its own
# (tests/support/privateFolders.sh): the Xvfb of the unit tests below then never replaces or
# deletes the file of another server of the machine, and the tests that run in network namespaces
# of their own, which reach it through that file, reach only it.
if [ -z "${DROZZLE_PRIVATE_X11:-}" ]; then
  exec "$ROOT/tests/support/privateFolders.sh" "$ROOT/test.sh" "$@"
fi
JOBS=$(nproc)
# The sanitizer tests wait for a third of their time (most of it for the program's start under
# the sanitizers), and only a build at the lowest priority runs beside them: they run half as many
# again as there are cores (3 on 2). Their deadlines hold under that load (the load margin).
SANITIZER_TEST_JOBS=$((JOBS + (JOBS + 1) / 2))

# The stages run so far: name, result and seconds (one line each), and the failing tests' names.
summary=()
failedTests=()
status=0
started=$(date +%s)

printSummary() {
  local line
  echo
  echo "== summary"
  for line in "${summary[@]}"; do echo "$line"; done
  if [ ${#failedTests[@]} -gt 0 ]; then
    echo "failing tests:"
    for line in "${failedTests[@]}"; do echo "  $line"; done
  fi
  if [ "$status" -eq 0 ]; then
    echo "test.sh: PASSED, every stage, in $(($(date +%s) - started)) s"
  else
    # The names of the failed stages, each as it stands (a name may hold a comma), joined by "; ".
    local what=""
    for line in "${summary[@]}"; do
      case $line in
        *" FAILED "* | *" FAILED") what+="${what:+; }$(echo "$line" | sed 's/  *FAILED\( .*\)\{0,1\}$//; s/^ *//')" ;;
      esac
    done
    echo "test.sh: FAILED (${what:-a stage}${failedTests:+; ${#failedTests[@]} failing tests}) after $(($(date +%s) - started)) s; exit status 1"
  fi
}

# Runs one stage, a command with its arguments, and notes its result and time; a failing stage
# makes the script fail at the end, but the stages after it still run.
stage() {
  local name=$1
  shift
  local begin rc=0
  begin=$(date +%s)
  echo "== $name"
  "$@" || rc=$?
  local result=passed
  if [ "$rc" -ne 0 ]; then
    result=FAILED
    status=1
  fi
  summary+=("$(printf '  %-38s %-7s %6d s' "$name" "$result" "$(($(date +%s) - begin))")")
  return "$rc"
}

# Starts a stage in the background at the lowest priority (nice 19), so that it takes only the
# time the stage beside it leaves of the cores; its output goes to a file until
# finishBackgroundStage waits for it, prints its output and notes its result and time.
background=""
backgroundName=""
backgroundLog=""
backgroundBegin=0
startBackgroundStage() {
  backgroundName=$1
  shift
  backgroundLog=$(mktemp)
  backgroundBegin=$(date +%s)
  echo "== $backgroundName (in the background at low priority; its output follows the next stage)"
  (
    renice -n 19 -p "$BASHPID" >/dev/null
    "$@"
  ) >"$backgroundLog" 2>&1 &
  background=$!
}

# The process ids below the given one, each once.
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1"); do
    echo "$child"
    descendants "$child"
  done
}

# The stage beside it is over: what is left of it goes on at normal priority, so that on a shared
# machine other people's programs do not starve it (where lowering a nice value is allowed; the
# compilers it starts from now on inherit the make's priority).
raiseBackgroundStage() {
  # shellcheck disable=SC2046
  renice -n 0 -p "$background" $(descendants "$background") >/dev/null 2>&1 || true
}

finishBackgroundStage() {
  local rc=0
  raiseBackgroundStage
  wait "$background" || rc=$?
  background=""
  echo "== $backgroundName (output)"
  cat "$backgroundLog"
  rm -f "$backgroundLog"
  local result=passed
  if [ "$rc" -ne 0 ]; then
    result=FAILED
    status=1
  fi
  summary+=("$(printf '  %-38s %-7s %6d s' "$backgroundName" "$result" "$(($(date +%s) - backgroundBegin))")")
  return "$rc"
}

# Runs a test preset as a stage, with the given number of tests at once; the names of its failing
# tests (ctest's list of the last run) go to the summary.
testStage() {
  local name=$1 preset=$2 binary=$3 jobs=$4
  local list="$binary/Testing/Temporary/LastTestsFailed.log"
  rm -f "$list"
  local rc=0
  stage "$name" ctest --preset "$preset" -j"$jobs" || rc=$?
  if [ "$rc" -ne 0 ] && [ -s "$list" ]; then
    local entry
    while IFS= read -r entry; do
      [ -n "$entry" ] && failedTests+=("$preset: ${entry#*:}")
    done <"$list"
  fi
  return "$rc"
}

# One private X server for every test that needs a display.
XVFB_PID=""
XVFB_AUTH=""
cleanup() {
  local rc=$?
  if [ -n "$background" ]; then
    # shellcheck disable=SC2046
    kill $(descendants "$background") "$background" 2>/dev/null || true
    wait "$background" 2>/dev/null || true
  fi
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
  [ -z "$XVFB_AUTH" ] || rm -rf "$(dirname "$XVFB_AUTH")"
  # An early end (set -e) is a failure too, and is said as one.
  [ "$rc" -eq 0 ] || status=1
  printSummary
  exit "$status"
}
trap cleanup EXIT
# A run ended by a signal (a time limit, Ctrl-C) has not passed: it ends at once,
# reported in the summary as a failure (status 1).
for signal in HUP INT TERM; do
  # shellcheck disable=SC2064
  trap "echo 'test.sh: ended by SIG$signal' >&2; exit 1" "$signal"
done

stage "setup (packages, engine source)" scripts/setup.sh || exit 1

# The server lets in only this run's programs: they find its fresh cookie in XAUTHORITY. Keys do
# not repeat (-r): on a busy machine a press and its release can lie further apart than the delay.
XVFB_AUTH=$(tests/support/newXAuthority.sh)
fdfile=$(mktemp)
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset -r -auth "$XVFB_AUTH" 4>"$fdfile" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.1
done
if [ ! -s "$fdfile" ]; then
  echo "test.sh: Xvfb did not start" >&2
  summary+=("  X server for the tests            FAILED")
  exit 1
fi
export DISPLAY=":$(head -n1 "$fdfile")" XAUTHORITY=$XVFB_AUTH
rm -f "$fdfile"
echo "test.sh: Xvfb on $DISPLAY"

stage "include edges between the folders" scripts/checkIncludes.py || true
stage "source layout (clang-format)" scripts/format.sh --check || true

configureAndBuild() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j"$JOBS"
}

# Builds the given presets one after the other; each that built leaves its mark in the given
# folder, so that a failing one does not keep the other's tests from running.
buildPresets() {
  local marks=$1 preset rc=0
  shift
  for preset in "$@"; do
    if configureAndBuild "$preset"; then touch "$marks/$preset"; else rc=1; fi
  done
  return "$rc"
}
marks=$(mktemp -d)
fuzzPreset=()
[ -d tests/fuzz ] && fuzzPreset=(fuzz)

# Each build after the first runs beside the test stage before it (see the top).
if stage "normal: build" configureAndBuild normal; then
  startBackgroundStage "fuzz, sanitizers: builds (beside)" buildPresets "$marks" "${fuzzPreset[@]}" sanitizers
  testStage "normal: tests" normal "$ROOT/build" "$JOBS" || true
  finishBackgroundStage || true
else
  stage "fuzz, sanitizers: builds" buildPresets "$marks" "${fuzzPreset[@]}" sanitizers || true
fi

# End-to-end cases that repeat paths already run there are left to the normal build (CI time):
# the test preset "sanitizers" leaves them out.
if [ -e "$marks/sanitizers" ]; then
  startBackgroundStage "threads: build (beside)" buildPresets "$marks" threads
  testStage "sanitizers: tests (unit, end to end)" sanitizers "$ROOT/build-asan" "$SANITIZER_TEST_JOBS" || true
  raiseBackgroundStage
fi

# The fuzz targets fuzz for a fixed time each, beside the rest of the ThreadSanitizer build.
if [ -e "$marks/fuzz" ]; then
  testStage "fuzz: targets" fuzz "$ROOT/build-fuzz" "$JOBS" || true
fi
if [ -n "$background" ]; then
  finishBackgroundStage || true
else
  stage "threads: build" buildPresets "$marks" threads || true
fi

# ThreadSanitizer's tests are computing most of their time: as many at once as there are cores.
if [ -e "$marks/threads" ]; then
  testStage "threads: tests (ThreadSanitizer)" threads "$ROOT/build-tsan" "$JOBS" || true
fi
rm -rf "$marks"

# The README's test examples each select tests (of the builds made above).
stage "README's test examples" scripts/checkReadmeTests.py || true

exit "$status"
