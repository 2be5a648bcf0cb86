#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest:
#   1. the normal build: unit tests, end-to-end tests of the real program under Xvfb, benchmarks;
#   2. the unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the fuzz targets (clang, libFuzzer) for a bounded time.
# Before the builds, scripts/checkIncludes.py checks that no source folder includes one of a higher
# target and that the folders of a target include each other without a loop. The builds are the
# presets of CMakePresets.json.
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc)

scripts/setup.sh

# One private X server for every test that needs a display.
XVFB_PID=""
cleanup() { if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi; }
trap cleanup EXIT
fdfile=$(mktemp)
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp -noreset 4>"$fdfile" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
  [ -s "$fdfile" ] && break
  sleep 0.1
done
if [ ! -s "$fdfile" ]; then echo "test.sh: Xvfb did not start" >&2; exit 1; fi
export DISPLAY=":$(head -n1 "$fdfile")"
rm -f "$fdfile"
echo "test.sh: Xvfb on $DISPLAY"

status=0

echo "== include edges between the source folders"
scripts/checkIncludes.py || status=1

echo "== source layout (clang-format)"
scripts/format.sh --check || status=1

echo "== normal build"
cmake --preset normal >/dev/null
cmake --build --preset normal -j"$JOBS"
ctest --preset normal -j"$JOBS" || status=1

echo "== sanitizer build (unit tests, and end-to-end tests of the real program: start, play, LAN)"
# End-to-end cases that repeat paths already run there are left to the normal build (CI time):
# the test preset "sanitizers" leaves them out.
cmake --preset sanitizers >/dev/null
cmake --build --preset sanitizers -j"$JOBS"
ctest --preset sanitizers -j"$JOBS" || status=1

if [ -d tests/fuzz ]; then
  echo "== fuzz targets"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$JOBS"
  ctest --preset fuzz -j"$JOBS" || status=1
fi

exit $status
