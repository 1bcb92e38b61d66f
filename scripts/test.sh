#!/usr/bin/env bash
# Sets up a fresh Debian machine, checks the formatting, builds, and runs every
# test case (CTest runs each GoogleTest case as a test of its own), with a
# short round of each fuzz target (clang, a build of their own) before it. CI
# runs it with CI=true: a compiler warning then fails the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
# The .xls target sits out: freexl still stops on inputs that no check ahead
# of it can refuse (fuzz/unmended/); scripts/fuzz.sh runs it by hand.
"$root/scripts/fuzz.sh" --seconds 10 fuzz_xlsx fuzz_update_catalogue fuzz_restore_archive \
  fuzz_chosen_boards fuzz_grid_layout
# Last, so that CTest's summary closes the run.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
