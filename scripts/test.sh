#!/usr/bin/env bash
# Sets up a fresh Debian machine, checks the formatting, builds, and runs every
# test case (CTest runs each GoogleTest case as a test of its own), with a
# short round of each fuzz target (clang, a build of their own) and a run of
# the suite built with the sanitizers before it. CI runs it with CI=true: a
# compiler warning then fails the build.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/check-format.sh"
"$root/scripts/build.sh"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
"$root/scripts/fuzz.sh" --seconds 10
# The suite again with AddressSanitizer and UndefinedBehaviorSanitizer, on the
# embedded file: the server's runs and the map (the web engine's own code)
# would add more time than they add checks.
"$root/scripts/sanitize.sh" -E '(-pg/|^map/|^postgres/)'
# Last, so that CTest's summary closes the run.
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
