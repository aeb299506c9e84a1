#!/usr/bin/env bash
# One command for a newcomer: installs what is needed, builds, starts the simulated KX-929 with its
# shadow band (kx929sim) on a virtual serial port, and starts fieldconsole on a demo program directory
# whose settings name that port. With a desktop the window opens and the rest is yours. Without a
# display the program runs on a virtual X server: the script presses CONNECT, ticks "Run with RSB",
# waits until the dashboard shows both instruments "Connected" and saves a screenshot. The demo
# station uploads its files to a local archive folder (build-demo/demo-archive) with rclone.
#
#   bash scripts/run.sh     # without a display: CONNECT_TIMEOUT=120 waits longer for the instruments,
#                           # SCREEN_SIZE=1366x768 gives the virtual screen another size
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
bash scripts/deps.sh

build=$root/build-demo
demo=$build/demo-programdir
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIELDCONSOLE_PROGRAM_DIR="$demo" >/dev/null
cmake --build "$build" -j "${JOBS:-2}" --target fieldconsole kx929sim screengrab

sim_pid='' app_pid='' xvfb_pid='' xauth_file='' runtime_dir=''
cleanup() {
    local pid
    for pid in "$app_pid" "$sim_pid" "$xvfb_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [ -z "$xauth_file" ] || rm -f "$xauth_file"
    [ -z "$runtime_dir" ] || rm -rf "$runtime_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fail() {
    echo "run.sh: $*" >&2
    exit 1
}

# Put the demo station where the sun is high right now, so the simulated spectra are daylight ones.
hour=$(date -u +%H); minute=$(date -u +%M)
longitude=$(awk -v h="$hour" -v m="$minute" 'BEGIN { l = (12 - (h + m / 60)) * 15; if (l > 180) l -= 360; if (l < -180) l += 360; printf "%.3f", l }')
latitude=35.000

sim_out=$build/kx929sim.out
sim_log=$build/kx929sim-commands.log
: >"$sim_log" # this run's commands only: the headless path reads the connection from it
"$build/tools/kx929sim" --reference "$demo/Data/ReferenceData/astm_standard.txt" \
    --latitude "$latitude" --longitude "$longitude" --log "$sim_log" >"$sim_out" 2>&1 &
sim_pid=$!
port=
for _ in $(seq 50); do
    port=$(sed -n 's/^port: //p' "$sim_out" 2>/dev/null || true)
    [ -n "$port" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$port" ] || fail "kx929sim did not start: $(cat "$sim_out")"
echo "Simulated KX-929 and shadow band on $port (commands logged to $sim_log)"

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

# The demo station sends its files to an archive of its own: a folder under build-demo/ reached
# through rclone's local backend, in a configuration file of the demo's (never the user's own).
archive=$build/demo-archive
mkdir -p "$archive"
export RCLONE_CONFIG=$build/demo-rclone.conf
printf '[demo-archive]\ntype = local\n' >"$RCLONE_CONFIG"
printf 'station_name = demo-station\r\nupload_enabled = True\r\nupload_remote = demo-archive:%s\r\nupload_interval_min = 1\r\nmetrics_folder = \r\n' \
    "$archive" >"$demo/Settings/network.txt"
echo "Demo archive: $archive/demo-station (rclone configuration $RCLONE_CONFIG)"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    # In the background and waited for, so that a stop request reaches the clean-up at once.
    "$build/fieldconsole" &
    app_pid=$!
    status=0
    wait "$app_pid" || status=$?
    app_pid=''
    exit "$status"
fi

# ---- No display: a virtual X server, the clicks an operator would make, and a screenshot.

shot=$build/screenshot.png
app_out=$build/fieldconsole.out
grab=$build/tools/screengrab
connect_timeout=${CONNECT_TIMEOUT:-90}
screen_size=${SCREEN_SIZE:-1920x1080}
[[ $screen_size =~ ^[0-9]+x[0-9]+$ ]] || fail "SCREEN_SIZE must look like 1920x1080, not '$screen_size'"
[[ $connect_timeout =~ ^[0-9]+$ ]] || fail "CONNECT_TIMEOUT must be a number of seconds, not '$connect_timeout'"
for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/deps.sh installs it)"
done
rm -f "$shot"

# poll_until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds; false when the time is
# out. Stops the script when the program has ended meanwhile.
poll_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        if [ -n "$app_pid" ] && ! kill -0 "$app_pid" 2>/dev/null; then
            fail "fieldconsole ended unexpectedly; its output is in $app_out"
        fi
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}
# wait_for SECONDS WHAT COMMAND...: poll_until, or stop the script with a screenshot of the screen as
# it stood.
wait_for() {
    local limit=$1 what=$2
    shift 2
    poll_until "$limit" "$@" && return 0
    if [ -n "$app_pid" ] && "$grab" "$shot" 2>/dev/null; then
        echo "Screenshot of the screen as it stood: $shot" >&2
    fi
    fail "gave up after ${limit} s waiting for $what"
}

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    runtime_dir=$(mktemp -d "${TMPDIR:-/tmp}/fieldconsole-runtime.XXXXXX")
    export XDG_RUNTIME_DIR=$runtime_dir
fi

# The server picks a free display itself (-displayfd) and admits only holders of this run's cookie.
xauth_file=$(mktemp "${TMPDIR:-/tmp}/fieldconsole-xauth.XXXXXX")
cookie=$(mcookie)
xauth -q -f "$xauth_file" add :0 MIT-MAGIC-COOKIE-1 "$cookie"
display_file=$build/xvfb.display
xvfb_out=$build/xvfb.out
: >"$display_file"
Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp -auth "$xauth_file" 3>"$display_file" >"$xvfb_out" 2>&1 &
xvfb_pid=$!
display_number() { [ -s "$display_file" ] || { kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$xvfb_out")"; false; }; }
wait_for 20 "Xvfb to start" display_number
DISPLAY=:$(head -n1 "$display_file")
export DISPLAY
xauth -q -f "$xauth_file" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
export XAUTHORITY=$xauth_file
echo "No display: running on the virtual display $DISPLAY ($screen_size)."

"$build/fieldconsole" >"$app_out" 2>&1 &
app_pid=$!

window=
find_window() {
    window=$(xdotool search --onlyvisible --pid "$app_pid" --name '^Veyra' 2>/dev/null | head -n1)
    [ -n "$window" ]
}
wait_for 60 "the program's window" find_window

# There is no window manager to honour the program's maximise request: make the window fill the
# screen as one would.
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
win_x='' win_y='' win_w='' win_h=''
window_geometry() {
    local key value
    while IFS='=' read -r key value; do
        case $key in
        X) win_x=$value ;;
        Y) win_y=$value ;;
        WIDTH) win_w=$value ;;
        HEIGHT) win_h=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$window" 2>/dev/null)
    [ -n "$win_w" ] && [ -n "$win_h" ]
}
fills_screen() { window_geometry && [ "$win_w" -eq "$screen_w" ] && [ "$win_h" -eq "$screen_h" ]; }
xdotool windowmove "$window" 0 0 windowsize "$window" "$screen_w" "$screen_h"
wait_for 10 "the window to fill the screen" fills_screen

# The right half of the window: the white side of the welcome screen, the measure panel of the
# dashboard. Buttons are found there by the colours of the program's style.
right_half() { echo "$((win_x + win_w / 2)) $win_y $((win_w - win_w / 2)) $win_h"; }
click() {
    xdotool mousemove "$1" "$2" sleep 0.2 click 1 sleep 0.2
    # Away again, so that no hover colour stays on what was pressed.
    xdotool mousemove "$((screen_w - 1))" "$((screen_h - 1))"
}
logged() { grep -Eq "^[0-9:.]+  $1  -> " "$sim_log"; }

# CONNECT: the only #0081E3 element on the white side, once it is enabled (pale blue before).
connect_at=
find_connect() {
    # shellcheck disable=SC2046
    connect_at=$("$grab" --find 0081E3 $(right_half) 2>/dev/null | awk '$3 >= 100 && $4 >= 30 { print $1, $2; exit }')
    [ -n "$connect_at" ]
}
polled() { logged ST; }
for attempt in 1 2 3; do
    wait_for 30 "the CONNECT button" find_connect
    echo "Pressing CONNECT at $connect_at."
    # shellcheck disable=SC2086
    click $connect_at
    # Building the main screen starts the first poll of the spectroradiometer ("ST").
    if poll_until 15 polled; then break; fi
    [ "$attempt" -lt 3 ] || fail "CONNECT did not start the connection (no \"ST\" in $sim_log)"
done

# "Run with RSB": the topmost check box of the measure panel; the box is drawn in #9AA5B1 while
# unticked and filled with #0081E3 once ticked.
check_boxes() {
    # shellcheck disable=SC2046
    {
        "$grab" --find 9AA5B1~40 $(right_half) 2>/dev/null | sed 's/$/ unticked/'
        "$grab" --find 0081E3~40 $(right_half) 2>/dev/null | sed 's/$/ ticked/'
    } | awk '$3 >= 14 && $3 <= 40 && $4 >= 14 && $4 <= 40 && ($3 - $4) ^ 2 <= 16' | sort -k2,2n | head -n1
}
rsb_box=
find_rsb_box() {
    rsb_box=$(check_boxes)
    [ -n "$rsb_box" ]
}
rsb_ticked() { find_rsb_box && [ "${rsb_box##* }" = ticked ]; }
wait_for 30 "the dashboard's \"Run with RSB\" check box" find_rsb_box
for attempt in 1 2 3; do
    rsb_ticked && break
    [ "$attempt" -lt 3 ] || fail "\"Run with RSB\" could not be ticked"
    read -r box_x box_y _ <<<"$rsb_box"
    echo "Ticking \"Run with RSB\" at $box_x $box_y."
    click "$box_x" "$box_y"
    poll_until 3 rsb_ticked || true
done

# Both instruments "Connected": the spectroradiometer once its coefficients are read (C5), the band
# once the poll after its settings check (its clock, "TM") finds it again ("GPM").
both_connected() {
    awk '$3 != "->" { next }
         $2 == "C5" && $4 ~ /OK/ { kx = 1 }
         kx && $2 == "#TM" && $4 ~ /OK/ { tm = 1 }
         tm && $2 == "#GPM" && $4 ~ /OK/ { found = 1 }
         END { exit !found }' "$sim_log"
}
echo "Waiting for both instruments to show \"Connected\" (at most ${connect_timeout} s)."
wait_for "$connect_timeout" "both instruments to be connected (commands in $sim_log)" both_connected
sleep 1.5 # the reply's way from the worker to the dashboard
"$grab" "$shot" || fail "the screenshot could not be saved"
echo "Screenshot saved: $shot"
