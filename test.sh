#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest:
#   1. the normal build: unit tests, end-to-end tests of the real program under Xvfb, benchmarks;
#   2. the unit tests again with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the fuzz targets (clang, libFuzzer) for a bounded time.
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

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$JOBS"
(cd build && ctest --output-on-failure -j"$JOBS" --timeout 600) || status=1

echo "== sanitizer build (unit tests, and end-to-end tests of the real program: start, play, LAN)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DDROZZLE_SANITIZE=ON -DDROZZLE_UNIT_ONLY=OFF -DDROZZLE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
# End-to-end cases that repeat paths already run there are left to the normal build (CI time).
ASAN_E2E_SKIP='e2e_play_(two_computers|language)|e2e_lan_(leave|rogue)|netns_'
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions="$ROOT/tests/sanitizers/lsan.supp" \
  ctest --output-on-failure -j"$JOBS" --timeout 600 -L 'unit|e2e' -E "$ASAN_E2E_SKIP") || status=1

if [ -d tests/fuzz ]; then
  echo "== fuzz targets"
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DDROZZLE_FUZZ=ON -DDROZZLE_UNIT_ONLY=ON -DDROZZLE_BENCH=OFF >/dev/null
  cmake --build build-fuzz -j"$JOBS" --target drozzle_fuzzers
  (cd build-fuzz && ctest --output-on-failure -L fuzz --timeout 600) || status=1
fi

exit $status
