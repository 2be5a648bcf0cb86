#!/usr/bin/env bash
# Formats the C++ sources of src/, tests/ and scripts/ with the project's .clang-format.
#   scripts/format.sh            rewrites every file in place
#   scripts/format.sh --check    changes nothing; lists the files that differ (exit status 1 if any)
#   scripts/format.sh FILE...    formats only the given files
set -euo pipefail
cd "$(dirname "$0")/.."
FORMAT=${CLANG_FORMAT:-clang-format}
check=0
if [ "${1:-}" = "--check" ]; then check=1; shift; fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'scripts/*.cpp')
fi
# Files in batches, one clang-format per batch and core.
jobs=$(nproc 2>/dev/null || echo 2)
if [ $check -eq 1 ]; then
  status=0
  out=$(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$jobs" "$FORMAT" --style=file --dry-run -Werror 2>&1) || status=1
  if [ $status -ne 0 ]; then
    differ=$(printf '%s\n' "$out" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
    # A failure that names no file (clang-format missing, say) is shown as it came.
    if [ -n "$differ" ]; then printf '%s\n' "$differ"; else printf '%s\n' "$out" >&2; fi
  fi
  exit $status
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$jobs" "$FORMAT" --style=file -i
