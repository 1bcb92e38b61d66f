#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of
# it (the repository's .clang-format); prints the differences.
# usage: scripts/check-format.sh [--fix]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mapfile -d '' files < <(find src apps tests benchmarks tools fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null | sort -z)
[ ${#files[@]} -gt 0 ] || exit 0
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "clang-format: the files above differ; run scripts/check-format.sh --fix" >&2
  exit 1
fi
