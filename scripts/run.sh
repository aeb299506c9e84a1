#!/usr/bin/env bash
# Sets up, builds the standard build and starts fieldconsole on the program directory of the build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-standard -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-standard -j "${JOBS:-2}"
exec ./build-standard/fieldconsole
