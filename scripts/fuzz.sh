#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (apart from the
# program's g++ build) and runs each for a while, starting from its seed
# corpus in fuzz/corpus/. Prints executions and crashes per target; a crash
# leaves its input in build-fuzz/crashes/ and fails the run.
#
#   scripts/fuzz.sh [--seconds N] [target ...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds=300
targets=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    -*) echo "usage: $0 [--seconds N] [target ...]" >&2; exit 64 ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
if ! ninja -C "$build" -j "${KORVAN_BUILD_JOBS:-$(nproc)}" "${targets[@]}" > "$build/build.log" 2>&1; then
  grep -E -A3 "error|FAILED" "$build/build.log" | head -n 40 || tail -n 40 "$build/build.log"
  echo "the fuzz targets did not build (see $build/build.log)" >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
# Qt and the other libraries are not instrumented: leaks they keep for the
# whole process are not ours to find here.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
mkdir -p "$build/crashes"
failed=0
summary=()
for t in "${targets[@]}"; do
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  corpus="$(mktemp -d)"
  cp "$root/fuzz/corpus/$t"/* "$corpus"/ 2> /dev/null || true
  log="$build/$t.log"
  rc=0
  "$build/$t" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "$corpus" > "$log" 2>&1 || rc=$?
  rm -rf "$corpus"
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo 0)"
  crashes=0
  if [[ $rc -ne 0 ]]; then
    crashes=1
    failed=1
    grep -m 5 -E 'ERROR|runtime error|SUMMARY' "$log" || tail -n 20 "$log"
  fi
  summary+=("$t: $execs executions, $crashes crashes")
done
printf '%s\n' "${summary[@]}"
exit $failed
