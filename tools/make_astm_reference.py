#!/usr/bin/env python3
"""Turns the published ASTM G173-03 table (CSV: wavelength, extraterrestrial, global tilt, direct +
circumsolar) into the program's reference file: wavelength, direct, global; tab-separated, CR LF,
no header.

usage: make_astm_reference.py ASTMG173.csv data/programdir/Data/ReferenceData/astm_standard.txt
"""
import csv
import sys


def main(src: str, dst: str) -> None:
    rows = []
    with open(src, newline="", encoding="ascii") as f:
        for fields in csv.reader(f):
            if len(fields) < 4:
                continue
            try:
                float(fields[0])
            except ValueError:
                continue  # title and column header lines
            wavelength, _extra, global_tilt, direct = (x.strip() for x in fields[:4])
            rows.append(f"{wavelength}\t{direct}\t{global_tilt}\r\n")
    with open(dst, "w", newline="", encoding="ascii") as f:
        f.writelines(rows)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
