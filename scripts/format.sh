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
status=0
for f in "${files[@]}"; do
  if [ $check -eq 1 ]; then
    if ! "$FORMAT" --style=file "$f" | cmp -s - "$f"; then echo "$f"; status=1; fi
  else
    "$FORMAT" --style=file -i "$f"
  fi
done
exit $status
