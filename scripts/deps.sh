#!/usr/bin/env bash
# Installs the Debian 12 packages fieldconsole needs to build, test and run. Safe to run again.
set -euo pipefail
packages=(build-essential cmake ninja-build ccache qtbase5-dev libqt5serialport5-dev libqt5svg5-dev
          fonts-open-sans xvfb xauth xdotool
          lintian desktop-file-utils appstream
          # The archive upload drives rclone; the tests serve with it and check the health file and
          # the alert rules with promtool (Debian ships it only in the server's package).
          rclone prometheus)
# "deps.sh fuzz": clang 16 (the first with std::source_location) and its libFuzzer and sanitizer
# runtimes as well (scripts/fuzz.sh).
[ "${1:-}" = fuzz ] && packages+=(clang-16 libclang-rt-16-dev)
# "deps.sh bench": QCustomPlot, whose figures the canvas benchmark prints beside its own.
[ "${1:-}" = bench ] && packages+=(libqcustomplot-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
