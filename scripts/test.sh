#!/usr/bin/env bash
# Sets up, builds, runs every test of both programs (standard and text-transfer) and checks both
# Debian packages. The two programs differ only in the instrument dialect, a run-time value whose
# default the build option sets: one build (build-standard/) runs each test program once per dialect
# (CTest labels "standard" and "text-transfer") and makes both programs and both packages.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=${JOBS:-2}
status=0
dir=build-standard
echo "=== build ($dir)"
# Line tables only (-g1): backtraces still name file and line, and the build takes a third less time
# than with full debug information. The packages are stripped either way. A new build folder gets
# Ninja and the batched sources (see cmake/BuildSpeed.cmake); a folder made before keeps its own.
new=()
[ -f "$dir/CMakeCache.txt" ] || new=(-G Ninja -DFIELDCONSOLE_UNITY_BUILD=ON)
cmake -S . -B "$dir" "${new[@]}" -DFIELDCONSOLE_TEXT_TRANSFER=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
cmake --build "$dir" -j "$jobs"
(cd "$dir" && ctest --output-on-failure -j "$jobs") || status=1
# Each program's Debian package: contents, lintian, desktop files, an unpacked start.
for variant in standard text-transfer; do
    bash scripts/package.sh "$dir" $variant || status=1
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
