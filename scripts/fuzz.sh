#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) into build-fuzz/
# and runs each on its seed corpus from fuzz/corpus/ for FUZZ_SECONDS (default 20: the smoke run that
# scripts/test.sh makes). New inputs go to build-fuzz/corpus/<target>/, crashes to
# build-fuzz/crashes/. Prints "<target>: <N> executions" per target.
#
#   bash scripts/fuzz.sh                      # smoke run, about 20 s per target
#   FUZZ_SECONDS=1800 bash scripts/fuzz.sh    # a longer run
#   FUZZ_TARGETS="fuzz_exchange" ...          # some targets only
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh fuzz
seconds=${FUZZ_SECONDS:-20}
dir=build-fuzz
new=()
[ -f "$dir/CMakeCache.txt" ] || new=(-G Ninja -DFIELDCONSOLE_UNITY_BUILD=ON)
CXX=clang++-16 cmake -S . -B "$dir" "${new[@]}" -DFIELDCONSOLE_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "${JOBS:-2}"
targets=${FUZZ_TARGETS:-$(ls fuzz/corpus)}
mkdir -p "$dir/crashes"
status=0
for t in $targets; do
    mkdir -p "$dir/corpus/$t"
    log=$dir/$t.log
    # The repository's seeds are read, never written: new inputs go to the build folder's corpus.
    if ! "$dir/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/crashes/$t-" "$dir/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
        echo "$t: FAILED (see $log and $dir/crashes/)"
        status=1
        continue
    fi
    echo "$t: $(sed -n 's/^stat::number_of_executed_units: *//p' "$log") executions"
done
exit $status
