#!/usr/bin/env bash
# The kill test: runs the save driver (every save of a record with its
# dependent rows or files, a workbook import and an archive restore, in a
# loop), kills it with SIGKILL at a random moment, and after each kill checks
# the database's integrity and that no record is half-written.
#
#   scripts/reliability.sh [--kills N] [--driver PATH] [--keep]
#
# Prints each torn record found and closes with the counts; fails when a kill
# left anything torn or the folder unusable.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills=1000
driver="${KORVAN_BUILD_DIR:-$root/build}/tests/kill_driver"
keep=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --driver) driver="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    *) echo "usage: $0 [--kills N] [--driver PATH] [--keep]" >&2; exit 64 ;;
  esac
done
if [[ ! -x "$driver" ]]; then
  echo "reliability: no driver at $driver (ninja -C build kill_driver)" >&2
  exit 2
fi
export QT_QPA_PLATFORM=offscreen
work="$(mktemp -d "${TMPDIR:-/tmp}/korvan-kill.XXXXXX")"
if [[ $keep -eq 0 ]]; then trap 'rm -rf "$work"' EXIT; fi
app="$work/app"
"$driver" prepare "$app" > "$work/prepare.log" 2>&1 || {
  cat "$work/prepare.log" >&2
  exit 2
}

torn=0 unusable=0 stopped=0 orphans=0 records=0
for ((i = 1; i <= kills; i++)); do
  "$driver" run "$app" "$RANDOM$i" >> "$work/driver.log" 2>&1 &
  pid=$!
  # 50 to 650 ms: past the start-up, into the saves at a random point.
  sleep "$(printf '0.%03d' $((50 + RANDOM % 600)))"
  if ! kill -KILL "$pid" 2> /dev/null; then
    stopped=$((stopped + 1))
    echo "kill $i: the driver had stopped by itself (see $work/driver.log)"
  fi
  wait "$pid" 2> /dev/null || true
  rc=0
  out="$("$driver" check "$app" 2>&1)" || rc=$?
  summary="$(tail -n 1 <<< "$out")"
  if [[ $rc -eq 1 ]]; then
    torn=$((torn + 1))
    echo "kill $i:"
    grep '^TORN' <<< "$out" | head -n 20
  elif [[ $rc -ne 0 ]]; then
    unusable=$((unusable + 1))
    echo "kill $i: $out"
  fi
  if [[ $summary =~ records\ ([0-9]+).*orphan-files\ ([0-9]+) ]]; then
    records="${BASH_REMATCH[1]}"
    orphans="${BASH_REMATCH[2]}"
  fi
done
echo "kills: $kills, kills leaving torn records: $torn, unusable folder: $unusable," \
  "driver stopped by itself: $stopped; records checked at the end: $records," \
  "attachment files without rows: $orphans"
[[ $torn -eq 0 && $unusable -eq 0 && $stopped -eq 0 ]]
