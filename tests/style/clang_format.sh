#!/usr/bin/env bash
# Every C++ file the repository tracks is laid out as the project's .clang-format says.
# Names the files that differ and how to mend them; skipped where clang-format is missing.
set -uo pipefail
source_dir=$1
command -v clang-format >/dev/null || { echo "clang-format is missing"; exit 77; }
cd "$source_dir" || exit 1
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>&1)
if [ -n "$report" ]; then
  files=$(grep -o '^[^:]*\.\(cpp\|h\):' <<<"$report" | tr -d : | sort -u)
  echo "not laid out as .clang-format says:"
  echo "$files"
  echo "mend with: clang-format -i" $files
  exit 1
fi
echo "every C++ file is laid out as .clang-format says"
