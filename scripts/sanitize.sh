#!/usr/bin/env bash
# Builds the standard build with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/
# and runs the unit and integration suites under them. Any report fails the run: UBSan halts on its
# first finding, ASan on any memory error, LeakSanitizer on a leak that scripts/lsan.supp does not
# explain (only Qt's and the system libraries' own allocations that live until the process ends).
#
#   bash scripts/sanitize.sh               # everything; SANITIZE_TESTS=regex picks tests (ctest -R)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh
dir=build-sanitize
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$dir" -DFIELDCONSOLE_TEXT_TRANSFER=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
# Set before the build: the build runs a sanitized program of its own (tools/make_images).
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
cmake --build "$dir" -j "${JOBS:-2}"
cd "$dir"
ctest --output-on-failure -j "${JOBS:-2}" ${SANITIZE_TESTS:+-R "$SANITIZE_TESTS"}
