#!/usr/bin/env bash
# Kill trials: runs the program against the simulator on a continuous shadow band schedule and kills
# it N times at random moments, two thirds of them from inside a file write (scripts/killshim.c,
# preloaded, writes part of a buffer and then kills the process), the others from outside at a random
# moment of a measurement. After each kill it checks settings, run state and every measurement file (complete and
# readable, or absent) and that the next start resumes measuring.
#
#   bash scripts/killtrials.sh [N]     # default 100; LANES=4 stations side by side (BUILD=build-standard)
#
# Prints "trials: N", "damaged files: M", "resumed: K" (starts that measured again).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
trials=${1:-100}
lanes=${LANES:-4}
build=$root/${BUILD:-build-standard}
pixels=1024
export QT_QPA_PLATFORM=offscreen
[ -n "${NO_BUILD:-}" ] || cmake --build "$build" -j "${JOBS:-2}" --target stationrun kx929sim >/dev/null
source scripts/station.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/killtrials.XXXXXX")
station_copy_programs
cc -shared -fPIC -O2 -o "$work/killshim.so" scripts/killshim.c -ldl

# lane INDEX COUNT: COUNT trials on a station of its own; writes its figures to $work/lane-INDEX.
lane() {
    local index=$1 count=$2
    # The port is a link directly in /dev, where the settings page looks for virtual ports.
    local dir=$work/station-$index link=/dev/ttyVfckill$index simlog=$work/sim-$index.log
    local damaged=0 resumed=0 trial app_pid lines_before deadline
    : >"$work/damaged-$index"
    sim_pid=
    trap 'sim_stop; [ -z "${app_pid:-}" ] || kill -9 "$app_pid" 2>/dev/null || true' EXIT
    station_make "$dir" "$link"
    sim_start "$link" "$simlog"
    RANDOM=$((index * 7919 + 17))
    for ((trial = 1; trial <= count; trial++)); do
        lines_before=$(wc -l <"$simlog")
        local mode=$((trial % 3)) target=$dir/Data writes=$((1 + RANDOM % 6)) shimmed=0
        if ((mode != 2)); then
            # From inside a write: the k-th write below the target folder is cut and kills. Mode 0
            # aims at everything below the program directory, the settings save at start included.
            ((mode == 0)) && target=$dir && writes=$((1 + RANDOM % 3))
            KILLSHIM_DIR=$target KILLSHIM_WRITE=$writes KILLSHIM_SEED=$RANDOM \
                LD_PRELOAD=$work/killshim.so "$stationrun" "$dir" >>"$work/app-$index.out" 2>&1 &
            app_pid=$!
            deadline=$((SECONDS + 120))
            while kill -0 "$app_pid" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.2; done
            kill -0 "$app_pid" 2>/dev/null || shimmed=1
        else
            "$stationrun" "$dir" >>"$work/app-$index.out" 2>&1 &
            app_pid=$!
            # A random moment after the measurement has begun.
            deadline=$((SECONDS + 90))
            until tail -n +$((lines_before + 1)) "$simlog" | grep -q '#CP' || ((SECONDS >= deadline)); do
                sleep 0.2
            done
            sleep "$((RANDOM % 20)).$((RANDOM % 10))"
        fi
        kill -9 "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
        app_pid=
        # Resumed: this start began measuring again; a start cut in its settings save (mode 0) had got
        # as far as the save that comes just before.
        if tail -n +$((lines_before + 1)) "$simlog" | grep -q '#CP' || ((mode == 0 && shimmed)); then
            resumed=$((resumed + 1))
        fi
        python3 scripts/check_station_files.py "$dir" "$pixels" | sed -n 's/^damaged file: //p' \
            >>"$work/damaged-$index"
    done
    damaged=$(sort -u "$work/damaged-$index" | grep -c . || true)
    echo "$count $damaged $resumed" >"$work/lane-$index"
}

per_lane=$(((trials + lanes - 1) / lanes))
pids=()
left=$trials
for ((i = 0; i < lanes && left > 0; i++)); do
    n=$((left < per_lane ? left : per_lane))
    lane "$i" "$n" &
    pids+=($!)
    left=$((left - n))
done
for p in "${pids[@]}"; do wait "$p" || true; done
sort -u "$work"/damaged-* | sed 's/^/damaged: /' >&2

total=0 damaged=0 resumed=0
for f in "$work"/lane-*; do
    read -r t d r <"$f"
    total=$((total + t)); damaged=$((damaged + d)); resumed=$((resumed + r))
done
echo "trials: $total"
echo "damaged files: $damaged"
echo "resumed: $resumed"
echo "(stations and logs kept in $work)" >&2
