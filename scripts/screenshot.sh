#!/usr/bin/env bash
# Starts Korvan under a virtual display and saves a screenshot of the screen.
# usage: scripts/screenshot.sh OUT.png [MENU-COMMAND] [SECONDS]
# MENU-COMMAND is the caption of a menu entry to run after start (e.g. 系统参数设置).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_BUILD_DIR:-$root/build}"
out="$(realpath -m "${1:?usage: screenshot.sh OUT.png [MENU-COMMAND] [SECONDS]}")"
command="${2:-}"
wait="${3:-4}"
export KORVAN_HOME="${KORVAN_HOME:-$root/demo}"
[ -f "$KORVAN_HOME/DB/ZYDB.dat" ] || "$build/apps/korvanctl" init --dir "$KORVAN_HOME" >/dev/null
export QTWEBENGINE_DISABLE_SANDBOX=1
export KORVAN_DEV_RUN_COMMAND="$command"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$0" & pid=$!
  sleep "$1"
  import -window root "$2"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
' "$build/apps/Korvan" "$wait" "$out"
echo "$out"
