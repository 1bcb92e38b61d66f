#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KORVAN_BUILD_DIR). With
# CI=true a compiler warning in the project's own code fails the build.
# ccache (base folder, precompiled headers) is set up by CMakeLists.txt.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
strict=OFF
[ "${CI:-}" = "true" ] && strict=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVAN_WARNINGS_AS_ERRORS="$strict" >/dev/null
ninja -C "$build" "$@"
