#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (fuzz/corpus/<target>/): the program's own installation files,
small spectrum files in the writers' formats, and replies recorded from kx929sim in both dialects.

    python3 fuzz/record_seeds.py BUILD_DIR     # BUILD_DIR holds tools/kx929sim
"""
import os
import pathlib
import select
import subprocess
import sys
import tempfile
import termios
import time
import tty

root = pathlib.Path(__file__).resolve().parent.parent
corpus = root / "fuzz" / "corpus"
programdir = root / "data" / "programdir"


def put(target, name, data):
    d = corpus / target
    d.mkdir(parents=True, exist_ok=True)
    (d / name).write_bytes(data)


def record(sim, commands, extra):
    """Replies of the simulator to each command, as they arrived."""
    with tempfile.TemporaryDirectory() as tmp:
        link = os.path.join(tmp, "port")
        p = subprocess.Popen([sim, "--link", link, "--pixels", "8", "--sun", "180.0,45.0,2.5"] + extra,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            for _ in range(100):
                if os.path.exists(link):
                    break
                time.sleep(0.05)
            replies = {}
            for command in commands:
                fd = os.open(link, os.O_RDWR | os.O_NOCTTY)
                tty.setraw(fd)
                os.write(fd, command.encode() + b"\r")
                reply = b""
                deadline = time.time() + 5
                while time.time() < deadline:
                    r, _, _ = select.select([fd], [], [], 0.4 if reply else 5)
                    if not r:
                        if reply:
                            break
                        continue
                    reply += os.read(fd, 65536)
                os.close(fd)
                replies[command] = reply
            return replies
        finally:
            p.terminate()
            p.wait()


def exchange_seed(variant, command_index, pixels, reply, split):
    """The fuzz_exchange input: variant, command, pixel count, no failure, the reply in chunks."""
    out = bytes([variant, command_index, pixels & 0xFF, pixels >> 8, 0])
    for i in range(0, len(reply), split):
        part = reply[i:i + split]
        out += bytes([0 if i == 0 else 5, len(part)]) + part
    return out


def main():
    sim = str(pathlib.Path(sys.argv[1]) / "tools" / "kx929sim")
    # Files the program reads.
    for name in ["default.txt", "settings.txt"]:
        put("fuzz_settings", name, (programdir / "Settings" / name).read_bytes())
    put("fuzz_runstate", "measurementStats.txt", (programdir / "Settings" / "measurementStats.txt").read_bytes())
    put("fuzz_runstate", "latestMeasurement.txt", (programdir / "Data" / "latestMeasurement.txt").read_bytes())
    reference = (programdir / "Data" / "ReferenceData" / "astm_standard.txt").read_bytes()
    put("fuzz_reference", "astm_head.txt", b"".join(reference.splitlines(keepends=True)[:40]))
    header = (b"Date_(mm/dd/yyyy): 03/07/2026\r\nUTC_Time_(HH:MM:SS): 14:05:09\r\n"
              b"Latitude_Longitude_(Lat,Long): +39.742,-105.178\r\nExposure_Time_(seconds): 50\r\n")
    station = b"Serial_Number: SN-4471\r\nFirmware_Version: 2.1.7\r\nCoefficients: 300,0.5,0,0,0,0\r\n"
    raw = header + b"Sensor_Type: KX929\r\n" + station + b"Wavelength (nm)\tSpectral Irradiance (W/m2/um)\r\n"
    raw += b"".join(b"%s\t%s\r\n" % (str(300 + 0.5 * i).encode(), str(1000.0 + i).encode()) for i in range(8))
    band = header + b"Sensor_Type: KX-929\r\n" + station
    band += (b"Solar_AzimuthAngle: 180.2\r\nSolar_ElevationAngle: 35.0\r\nSolar_ZenithAngle: 55.0\r\n"
             b"Solar_ShadeAngle: 2.5\r\nEdge_Angle: 5\r\nWavelength (nm)\tGHI (W/m2/um)\tDHI- (W/m2/um)\t"
             b"DHI (W/m2/um)\tDHI+ (W/m2/um)\tDNI (W/m2/um)\r\n")
    band += b"".join(b"%s\t1.5\t0.25\t0.5\t0.75\t1.25\r\n" % str(300 + 0.5 * i).encode() for i in range(8))
    night = band.replace(b"Edge_Angle: 5\r\n", b"").replace(b"\t0.25\t0.5\t0.75\t", b"\tN/A\t0.5\tN/A\t")
    for target in ["fuzz_spectrumreaders", "fuzz_spectrumreaders_tt"]:
        put(target, "single.raw.txt", raw)
        put(target, "four.rsb.txt", band)
        put(target, "night.rsb.txt", night)

    # Replies recorded from the simulator: the fuzz_exchange command list is
    # ST ID C0 CALB AM,0 RB,0 DT,0 CP MB,0 #GPM (variants S1 S2 S3 S4 B1 B2 = 0..5).
    standard = record(sim, ["ST", "ID", "C0", "CALB", "AM,0", "RB,0", "#CP", "#MB,0", "#GPM"], [])
    tt = record(sim, ["ST", "AM,0", "DT,0", "#CP"], ["--text-transfer"])
    for command, reply in standard.items():
        put("fuzz_replies", "standard-" + command.replace("#", "band-").replace(",", "_"), reply)
    for command, reply in tt.items():
        put("fuzz_replies", "tt-" + command.replace("#", "band-").replace(",", "_"), reply)
    seeds = [(0, 0, "ST"), (1, 2, "C0"), (2, 3, "CALB"), (2, 4, "AM,0"), (2, 5, "RB,0"), (3, 5, "RB,0"),
             (5, 7, "#CP"), (5, 8, "#MB,0"), (4, 9, "#GPM")]
    for variant, index, command in seeds:
        reply = standard[command]
        put("fuzz_exchange", f"{variant}-{command.replace('#', 'band-').replace(',', '_')}",
            exchange_seed(variant, index, 8, reply, 200))
        put("fuzz_exchange", f"{variant}-{command.replace('#', 'band-').replace(',', '_')}-split",
            exchange_seed(variant, index, 8, reply, max(1, len(reply) // 2)))
    for variant, index, command in [(0, 0, "ST"), (2, 6, "DT,0"), (3, 4, "AM,0"), (5, 7, "#CP")]:
        put("fuzz_exchange_tt", f"{variant}-{command.replace('#', 'band-').replace(',', '_')}",
            exchange_seed(variant, index, 8, tt[command], 100))


if __name__ == "__main__":
    main()
