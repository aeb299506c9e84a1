# Shared by bench/soak and scripts/killtrials.sh (sourced): a throw-away station against the simulator.
# station_make DIR PORT    copies the build's program directory to DIR, points its settings at PORT and
#                          writes a run state of a continuous shadow band run that resumes at start.
# sim_start LINK LOG [--fault CMD=KIND ...]
#                          starts kx929sim on the virtual port LINK (a symbolic link) and sets sim_pid.
# station_copy_programs
#                          copies stationrun, kx929sim and the program directory template out of $build
#                          into $work/programs (laid out as an installed program) and points $stationrun
#                          and $kx929sim at the copies. Call it once before the first station.
# Expects $build (a configured build folder with kx929sim and stationrun built) and $work (a folder
# for the simulator's output).
#
# The runs take the copies, not the build folder's programs: a run lasts up to an hour and the build
# folder is rebuilt meanwhile; a start that lands while the linker writes stationrun fails to start
# ("Permission denied") and reads as a start that did not resume.

station_copy_programs() {
    local programs=$work/programs
    mkdir -p "$programs/bin" "$programs/share"
    cp "$build/tools/stationrun" "$build/tools/kx929sim" "$programs/bin/"
    cp -r "$build/programdir" "$programs/share/fieldconsole"
    stationrun=$programs/bin/stationrun
    kx929sim=$programs/bin/kx929sim
}

station_make() {
    local dir=$1 port=$2
    rm -rf "$dir"
    cp -r "$work/programs/share/fieldconsole" "$dir"
    rm -rf "$dir"/Data/RawDataFromSensor/* "$dir"/Logs/* "$dir"/errorLog.log
    awk -v port="$port" '
        BEGIN { FS = " = "; OFS = " = " }
        { sub(/\r$/, "") }
        $1 == "serial_929_comport" || $1 == "rsb_comport" { $2 = port }
        $1 == "rsb_GPS_State" { $2 = "False" }
        { printf "%s\r\n", $0 }' "$dir/Settings/default.txt" >"$dir/Settings/settings.txt"
    # Measuring back to back in a window around the present moment (UTC), with the band.
    printf 'measurementInProgress\tTrue\r\nstartTime\t%s\r\nendTime\t%s\r\nintervalTime\t00:00\r\nuseRSB\tTrue\r\nsunset\tFalse\r\ndatetime\t%s' \
        "$(date -u -d '-1 hour' +%H:%M)" "$(date -u -d '+3 hours' +%H:%M)" "$(date -u +'%m/%d/%Y %H:%M')" \
        >"$dir/Settings/measurementStats.txt"
}

sim_start() {
    local link=$1 log=$2
    shift 2
    local out=$work/$(basename "$link").out
    # The sun stands high whatever the time of day: every run is a four-position run.
    "$kx929sim" --link "$link" --sun 180.0,45.0,2.5 --log "$log" "$@" >"$out" 2>&1 &
    sim_pid=$!
    local _
    for _ in $(seq 100); do
        grep -q '^port: ' "$out" 2>/dev/null && return 0
        kill -0 "$sim_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "kx929sim did not start: $(cat "$out")" >&2
    return 1
}

sim_stop() {
    [ -n "${sim_pid:-}" ] || return 0
    kill "$sim_pid" 2>/dev/null || true
    wait "$sim_pid" 2>/dev/null || true
    sim_pid=
}
