#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
