#!/usr/bin/env bash
# Builds every program and test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ (or $KORVAN_SANITIZE_BUILD_DIR)
# and runs the tests there; extra arguments go to ctest (-R, -E, ...). A memory
# fault or undefined behaviour fails the test it happens in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KORVAN_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
KORVAN_SANITIZE=1 "$root/scripts/build.sh"
# Qt, the web engine and the SQL drivers keep memory for the whole process:
# those are not leaks of ours. The web engine deletes some of its own objects
# with another size than it made them with (not ours either, and harmless).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:new_delete_type_mismatch=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
