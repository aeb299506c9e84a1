#!/usr/bin/env bash
# Sets up, builds both builds (standard and text-transfer), runs every test and checks each build's
# Debian package. The dialect is a run-time value with the build's choice as its default, so the
# standard build's test programs run once per dialect (CTest labels "standard" and "text-transfer");
# the text-transfer build is built for its program and package.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=${JOBS:-2}
status=0
for variant in standard text-transfer; do
    dir=build-$variant
    tt=OFF
    testing=ON
    if [ "$variant" = text-transfer ]; then tt=ON; testing=OFF; fi
    echo "=== $variant build ($dir)"
    cmake -S . -B "$dir" -DFIELDCONSOLE_TEXT_TRANSFER=$tt -DBUILD_TESTING=$testing \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$dir" -j "$jobs"
    if [ $testing = ON ] && ! (cd "$dir" && ctest --output-on-failure -j "$jobs"); then
        status=1
    fi
    # The Debian package of the same build: contents, lintian, desktop files, an unpacked start.
    if ! bash scripts/package.sh "$dir"; then
        status=1
    fi
done
# The folders include one another one way only: the layers hold in the tree, not just in the build.
echo "=== include graph by folder"
python3 scripts/includegraph.py || status=1
# Fuzz smoke run: every libFuzzer target on all its seeds and briefly beyond them (FUZZ_SECONDS,
# default 5; 0 skips). The long runs are scripts/fuzz.sh's own.
fuzz_seconds=${FUZZ_SECONDS:-5}
if [ "$fuzz_seconds" != 0 ]; then
    echo "=== fuzz smoke run (build-fuzz)"
    FUZZ_SECONDS=$fuzz_seconds bash scripts/fuzz.sh || status=1
fi
exit $status
