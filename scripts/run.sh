#!/usr/bin/env bash
# One command for a newcomer: installs what is needed, builds, starts the simulated KX-929 with its
# shadow band (kx929sim) on a virtual serial port, and starts fieldconsole on a demo program directory
# whose settings name that port. With a desktop the window opens; without a display the program runs
# under Xvfb and a screenshot is saved.
#
#   bash scripts/run.sh            # SECONDS_BEFORE_SHOT=25 to wait longer before the screenshot
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh

build=$root/build-demo
demo=$build/demo-programdir
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDCONSOLE_PROGRAM_DIR="$demo" >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target fieldconsole kx929sim screengrab

# Put the demo station where the sun is high right now, so the simulated spectra are daylight ones.
hour=$(date -u +%H); minute=$(date -u +%M)
longitude=$(awk -v h="$hour" -v m="$minute" 'BEGIN { l = (12 - (h + m / 60)) * 15; if (l > 180) l -= 360; if (l < -180) l += 360; printf "%.3f", l }')
latitude=35.000

sim_out=$build/kx929sim.out
"$build/tools/kx929sim" --reference "$demo/Data/ReferenceData/astm_standard.txt" \
    --latitude "$latitude" --longitude "$longitude" --log "$build/kx929sim-commands.log" >"$sim_out" 2>&1 &
sim_pid=$!
cleanup() { kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT
port=
for _ in $(seq 50); do
    port=$(sed -n 's/^port: //p' "$sim_out" 2>/dev/null || true)
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "kx929sim did not start:"; cat "$sim_out"; exit 1
fi
echo "Simulated KX-929 and shadow band on $port (commands logged to $build/kx929sim-commands.log)"

# The demo settings: the default station, on the simulator's port, at the demo site.
ew=0; sign=+
case $longitude in -*) ew=1; sign=-; longitude=${longitude#-} ;; esac
awk -v port="$port" -v lat="+$latitude" -v lon="$sign$longitude" -v ew="$ew" '
    BEGIN { FS = " = "; OFS = " = " }
    { sub(/\r$/, "") }
    $1 == "serial_929_comport" || $1 == "rsb_comport" { $2 = port }
    $1 == "rsb_latit" { $2 = lat }
    $1 == "rsb_NS" { $2 = "0" }
    $1 == "rsb_longit" { $2 = lon }
    $1 == "rsb_EW" { $2 = ew }
    $1 == "rsb_GPS_State" { $2 = "False" }
    { printf "%s\r\n", $0 }' "$demo/Settings/default.txt" >"$demo/Settings/settings.txt"
echo "Demo program directory: $demo"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    "$build/fieldconsole"
else
    shot=$build/screenshot.png
    wait_s=${SECONDS_BEFORE_SHOT:-20}
    echo "No display: running under Xvfb for ${wait_s} s, then saving a screenshot."
    xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
        "$1/fieldconsole" & app=$!
        sleep "$3"
        "$1/tools/screengrab" "$2"
        kill $app 2>/dev/null; wait $app 2>/dev/null || true' _ "$build" "$shot" "$wait_s"
    if [ -f "$shot" ]; then
        echo "Screenshot saved: $shot"
    else
        echo "No screenshot was saved."
    fi
fi
