#!/usr/bin/env python3
"""Checks a station's program directory after a crash: the settings, the run state and every measurement
file must be complete and readable (or absent). Prints one line per damaged file and, last,
"damaged: N". Used by scripts/killtrials.sh.

    check_station_files.py PROGRAM_DIR PIXELS
"""
import pathlib
import re
import sys

NUMBER = re.compile(r"^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")
HEADER_LABELS = ["Date_(mm/dd/yyyy): ", "UTC_Time_(HH:MM:SS): ", "Latitude_Longitude_(Lat,Long): ",
                 "Exposure_Time_(seconds): ", "Sensor_Type: ", "Serial_Number: ", "Firmware_Version: ",
                 "Coefficients: "]
BAND_LABELS = ["Solar_AzimuthAngle: ", "Solar_ElevationAngle: ", "Solar_ZenithAngle: ", "Solar_ShadeAngle: "]


def text_lines(data):
    """CR LF lines of a file that must end with CR LF and hold no NUL byte; None when it does not."""
    if not data or b"\0" in data or not data.endswith(b"\r\n"):
        return None
    return data[:-2].decode("latin-1").split("\r\n")


def spectrum_ok(path, pixels):
    lines = text_lines(path.read_bytes())
    if lines is None:
        return False
    band = path.name.endswith(".rsb.txt")
    fields = 6 if band else 2
    i = 0
    blocks = 0
    while i < len(lines):
        for label in HEADER_LABELS + (BAND_LABELS if band else []):
            if i >= len(lines) or not lines[i].startswith(label):
                return False
            i += 1
        if band and i < len(lines) and lines[i].startswith("Edge_Angle: "):
            i += 1
        if i < len(lines) and lines[i].startswith("Wavelength (nm)\t"):
            i += 1
        data = 0
        while i < len(lines) and not lines[i].startswith("Date_("):
            parts = lines[i].split("\t")
            if len(parts) != fields or not all(NUMBER.match(p) or p == "N/A" for p in parts):
                return False
            data += 1
            i += 1
        if data != pixels:
            return False
        blocks += 1
    return blocks > 0


def settings_ok(path, keys):
    lines = text_lines(path.read_bytes())
    if lines is None:
        return False
    found = {line.split(" = ", 1)[0] for line in lines if " = " in line}
    return keys <= found and len(lines) == len(keys)


def run_state_ok(path):
    data = path.read_bytes()
    if b"\0" in data:
        return False
    lines = data.decode("latin-1").split("\r\n")
    keys = ["measurementInProgress", "startTime", "endTime", "intervalTime", "useRSB", "sunset", "datetime"]
    return len(lines) == 7 and all(l.startswith(k + "\t") for l, k in zip(lines, keys))


def main():
    root = pathlib.Path(sys.argv[1])
    pixels = int(sys.argv[2])
    damaged = []
    default_keys = {l.split(" = ", 1)[0] for l in
                    (root / "Settings/default.txt").read_bytes().decode("latin-1").splitlines() if " = " in l}
    settings = root / "Settings/settings.txt"
    if settings.exists() and not settings_ok(settings, default_keys):
        damaged.append(settings)
    state = root / "Settings/measurementStats.txt"
    if state.exists() and not run_state_ok(state):
        damaged.append(state)
    for f in sorted((root / "Data/RawDataFromSensor").iterdir()):
        if f.name.endswith((".raw.txt", ".rsb.txt")) and not spectrum_ok(f, pixels):
            damaged.append(f)
    for f in sorted((root / "Logs").iterdir()):
        if f.name.endswith(".log.txt") and text_lines(f.read_bytes()) is None:
            damaged.append(f)
    for f in damaged:
        print(f"damaged file: {f}")
    print(f"damaged: {len(damaged)}")


if __name__ == "__main__":
    main()
