#!/usr/bin/env bash
# Builds a Debian package from a build folder and checks it as a station PC would meet it: its
# contents, lintian, the desktop entry and the AppStream metainfo, then starts the unpacked program
# offscreen on a fresh user data folder (its dialect, seeding, start, a second copy, an orderly close
# on SIGTERM, a second start that replaces nothing). Either program's package can be made from
# either build; without a variant, the build's own.
#   bash scripts/package.sh build-standard [standard|text-transfer]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
src=$(pwd)

fail() { echo "package check FAILED: $*" >&2; exit 1; }

own=standard
grep -qx "FIELDCONSOLE_TEXT_TRANSFER:BOOL=ON" "$build/CMakeCache.txt" && own=text-transfer
variant=${2:-$own}
case $variant in
    standard) expected=fieldconsole; version_suffix= ;;
    text-transfer) expected=fieldconsole-text-transfer; version_suffix=" (text-transfer)" ;;
    *) fail "unknown variant $variant" ;;
esac
# The other dialect's program is built for its package only.
if [ "$variant" != "$own" ]; then
    cmake --build "$build" --target "fieldconsole-$variant" -j "${JOBS:-2}" >/dev/null || fail "build"
fi

rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB -D FC_PACKAGE_VARIANT="$variant" >/dev/null) || fail "cpack"
deb=$(ls "$build"/*.deb)
[ "$(echo "$deb" | wc -l)" -eq 1 ] || fail "expected one package, found: $deb"
name=$(dpkg-deb -f "$deb" Package)
[ "$name" = "$expected" ] || fail "package $name, expected $expected"
echo "=== $(basename "$deb")"
dpkg-deb -f "$deb" Depends Conflicts

# Contents: every file in its place, nothing from the build or test tree.
listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/fieldconsole ./usr/bin/kx929sim \
         ./usr/share/fieldconsole/Settings/default.txt ./usr/share/fieldconsole/Settings/settings.txt \
         ./usr/share/fieldconsole/Settings/timezones.txt ./usr/share/fieldconsole/Style/fieldconsole.stylesheet \
         ./usr/share/fieldconsole/Data/ReferenceData/astm_standard.txt ./usr/share/fieldconsole/Data/ReferenceData/ASTMG173.csv \
         ./usr/share/fieldconsole/Data/Summary/ \
         ./usr/share/fieldconsole/Images/veyraToolbarIcon.png ./usr/share/fieldconsole/Data/RawDataFromSensor/ \
         ./usr/share/fieldconsole/Logs/ ./usr/share/applications/fieldconsole.desktop \
         ./usr/share/metainfo/org.fieldconsole.fieldconsole.metainfo.xml \
         ./usr/share/icons/hicolor/48x48/apps/fieldconsole.png ./usr/share/icons/hicolor/128x128/apps/fieldconsole.png \
         ./usr/share/icons/hicolor/256x256/apps/fieldconsole.png ./usr/share/icons/hicolor/scalable/apps/fieldconsole.svg \
         ./usr/share/man/man1/fieldconsole.1.gz ./usr/share/man/man1/kx929sim.1.gz \
         "./usr/share/doc/$name/copyright" "./usr/share/doc/$name/changelog.gz"; do
    grep -qxF "$f" <<<"$listing" || fail "$f missing from $deb"
done
if grep -E "$src|$build|/build-|tst_|bench|make_images|screengrab|\.stamp$" <<<"$listing"; then
    fail "build or test files in $deb"
fi

# lintian: errors fail the check; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reported errors"

root=$(mktemp -d)
trap 'kill $pid1 2>/dev/null || true; rm -rf "$root"' EXIT
pid1=
dpkg-deb -x "$deb" "$root/pkg"
desktop-file-validate "$root/pkg/usr/share/applications/fieldconsole.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/pkg/usr/share/metainfo/org.fieldconsole.fieldconsole.metainfo.xml" \
    || fail "appstreamcli validate"

# The unpacked program on a user of its own: nothing is read from or written to the real home.
export HOME="$root/home" XDG_DATA_HOME="$root/home/data" XDG_CONFIG_HOME="$root/home/config"
export QT_QPA_PLATFORM=offscreen
unset FIELDCONSOLE_PROGRAM_DIR
station="$XDG_DATA_HOME/fieldconsole"
program="$root/pkg/usr/bin/fieldconsole"
mkdir -p "$HOME"
"$program" --version | grep -qx "fieldconsole [0-9.]*$version_suffix" || fail "--version: $("$program" --version)"
# The desktop icon is the one drawn for this program.
cmp -s "$root/pkg/usr/share/icons/hicolor/scalable/apps/fieldconsole.svg" \
    "$build/generated/icons/$variant/fieldconsole.svg" || fail "desktop icon of the other program"

# Content and time of every file below the program directory, but the health file for monitoring,
# which the program rewrites at every start and every few seconds by design.
snapshot() { (cd "$station" && find . -type f ! -name fieldconsole.lock ! -name fieldconsole.prom -printf '%p %T@ ' -exec md5sum {} \; | sort); }
# Starts the program in the background; returns once it reports its program directory.
start() {
    "$program" >"$root/out$1" 2>&1 &
    pid1=$!
    for _ in $(seq 600); do
        grep -q "program directory $station" "$root/out$1" && return 0
        kill -0 $pid1 2>/dev/null || { cat "$root/out$1"; fail "the program ended at start"; }
        sleep 0.1
    done
    fail "the program did not start"
}
# Sends SIGTERM and expects an orderly end: exit status 0 and the lock released.
stop() {
    kill -TERM $pid1
    local rc=0
    wait $pid1 || rc=$?
    pid1=
    [ $rc -eq 0 ] || { cat "$root/out$1"; fail "exit status $rc after SIGTERM"; }
    [ ! -e "$station/fieldconsole.lock" ] || fail "lock file left behind"
}

start 1
cmp -s "$station/Settings/default.txt" "$root/pkg/usr/share/fieldconsole/Settings/default.txt" || fail "not seeded"
[ -d "$station/Data/RawDataFromSensor" ] && [ -f "$station/Images/veyraToolbarIcon.png" ] || fail "not seeded"
# A second copy while the first runs: its message, a failure status, and no file touched.
before=$(snapshot; md5sum "$station/fieldconsole.lock")
rc=0
"$program" >"$root/second" 2>&1 || rc=$?
[ $rc -ne 0 ] || fail "the second copy did not stop"
grep -qx "fieldconsole is already running for this station" "$root/second" || fail "second copy: $(cat "$root/second")"
[ "$before" = "$(snapshot; md5sum "$station/fieldconsole.lock")" ] || fail "the second copy changed files"
stop 1

# A second start on a station whose files differ from the template replaces none of them.
printf 'station edit\r\n' >>"$station/Settings/default.txt"
printf 'station picture' >"$station/Images/veyraToolbarIcon.png"
before=$(snapshot)
start 2
[ "$before" = "$(snapshot)" ] || fail "the second start changed files"
stop 2
echo "=== $name: contents, lintian, desktop entry, metainfo and start-up checked"
