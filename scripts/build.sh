#!/usr/bin/env bash
# Configures and builds everything into build/ (or $KORVAN_BUILD_DIR). With
# CI=true a compiler warning in the project's own code fails the build.
# ccache (base folder, precompiled headers) is set up by CMakeLists.txt.
#
# With KORVAN_SANITIZE=1: every program and test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (or $KORVAN_SANITIZE_BUILD_DIR),
# without the benchmarks, optimised lightly and with line tables only, which
# keeps the build near the plain one's time and the reports' lines exact.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_BUILD_DIR:-$root/build}"
options=()
if [ "${KORVAN_SANITIZE:-}" = "1" ]; then
  build="${KORVAN_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
  options=(-DKORVAN_SANITIZE=ON -DKORVAN_BENCHMARKS=OFF
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
fi
"$root/scripts/install-deps.sh"
strict=OFF
[ "${CI:-}" = "true" ] && strict=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVAN_WARNINGS_AS_ERRORS="$strict" "${options[@]}" >/dev/null
ninja -C "$build" "$@"
