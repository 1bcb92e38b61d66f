#!/usr/bin/env bash
# Sets up and starts Korvan on its embedded database with demonstration data.
# The application folder is demo/ in the project (KORVAN_HOME to choose another).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh" Korvan korvanctl
export KORVAN_HOME="${KORVAN_HOME:-$root/demo}"
if [ ! -f "$KORVAN_HOME/DB/ZYDB.dat" ]; then
  "$build/apps/korvanctl" init --dir "$KORVAN_HOME"
  "$build/apps/korvanctl" demo-data --dir "$KORVAN_HOME"
fi
# Web pages need no sandbox when run as root (containers).
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$build/apps/Korvan"
fi
exec "$build/apps/Korvan"
