#!/usr/bin/env python3
"""Figures of the ASTM G173-03 global tilt spectrum computed independently of the program, for the
quality module's tests to hold as constants: PAR (W/m2, 400-700 nm), PPFD (umol m-2 s-1) and the
average photon energy (eV, 350-1050 nm), trapezoid rule, band edges on table points.

usage: g173_figures.py ASTMG173.csv
"""
import csv
import sys

H = 6.62607015e-34  # J s (SI exact)
C = 299792458.0  # m/s (SI exact)
NA = 6.02214076e23  # 1/mol (SI exact)
E = 1.602176634e-19  # C (SI exact)


def main(path: str) -> None:
    nm, glob = [], []
    with open(path, newline="", encoding="ascii") as f:
        for row in csv.reader(f):
            try:
                x, g = float(row[0]), float(row[2])
            except (ValueError, IndexError):
                continue
            nm.append(x)
            glob.append(g)

    def trapz(f, lo, hi):
        s = 0.0
        for i in range(1, len(nm)):
            if nm[i - 1] >= lo and nm[i] <= hi:
                s += 0.5 * (nm[i] - nm[i - 1]) * (f(i - 1) + f(i))
        return s

    par = trapz(lambda i: glob[i], 400, 700)
    lam_e_par = trapz(lambda i: nm[i] * glob[i], 400, 700)
    ppfd = lam_e_par * 1e-9 / (H * C * NA) * 1e6
    energy = trapz(lambda i: glob[i], 350, 1050)
    photons = trapz(lambda i: nm[i] * glob[i], 350, 1050)
    ape = H * C / (E * 1e-9) * energy / photons
    total = trapz(lambda i: glob[i], nm[0], nm[-1])
    print(f"total_wm2: {total:.6f}")
    print(f"par_wm2: {par:.6f}")
    print(f"ppfd_umol_m2_s: {ppfd:.6f}")
    print(f"ape_ev: {ape:.6f}")


if __name__ == "__main__":
    main(sys.argv[1])
