#!/usr/bin/env python3
"""Held-out runs for the headless analysis: fresh synthetic runs (seeds the tests never
use) with a meniscus away from the run description's, a low-speed check scan before the
run, intensity readings, interference readings, and bands of known density and molecular
weight; each is analysed with `vt_buoyancy --run … --report … --csv …` and compared with
the truth. Prints one table per case.

usage: held_out_runs.py BUILD_DIR WORK_DIR [FIRST_SEED] [RUNS]
"""
import csv
import math
import os
import subprocess
import sys

R = 8.314472e7
BUFFER, GRADIENT_MW, LOADING, GRADIENT_VBAR = 0.998234, 821.0, 1.2294, 0.4831
C0, C1 = 1.5e-7, 2.4e-12
BOTTOM = 7.2


def stretch(rpm):
    return C0 * rpm + C1 * rpm * rpm


def density(r, rpm, temperature, meniscus, bottom):
    """The gradient model, written out again here: rho at r for meniscus/bottom at speed."""
    w = rpm * math.pi / 30.0
    k = GRADIENT_MW * (1 - BUFFER * GRADIENT_VBAR) * w * w / (2 * R * (temperature + 273.15))
    span = bottom ** 2 - meniscus ** 2
    return BUFFER + (LOADING - BUFFER) * k * span * math.exp(k * (r * r - meniscus ** 2)) / (math.exp(k * span) - 1)


def molecular_weight(centre, width, rpm, temperature, meniscus, bottom):
    """M = R T rho0 / (sigma^2 omega^2 r0 drho/dr), the slope by a central difference."""
    h = 1e-6
    slope = (density(centre + h, rpm, temperature, meniscus, bottom)
             - density(centre - h, rpm, temperature, meniscus, bottom)) / (2 * h)
    w = rpm * math.pi / 30.0
    rho = density(centre, rpm, temperature, meniscus, bottom)
    return R * (temperature + 273.15) * rho / (width ** 2 * w * w * centre * slope)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def make_and_analyse(build, work, run_id, options, analyse_options=()):
    tools = os.path.join(build, "vt_buoyancy", "host", "tools", "vt_make_demo_run")
    program = os.path.join(build, "vt_buoyancy", "vt_buoyancy")
    folder = os.path.join(work, "runs")
    os.makedirs(folder, exist_ok=True)
    made = run([tools, "-o", folder, "--run-id", run_id] + options)
    if made.returncode != 0:
        sys.exit(made.stderr)
    report = os.path.join(work, run_id + ".rpt")
    table = os.path.join(work, run_id + ".csv")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = run([program, "--run", os.path.join(folder, run_id), "--report", report, "--csv", table]
               + list(analyse_options), env=env)
    rows = list(csv.DictReader(open(table, encoding="utf-8"))) if os.path.exists(table) else []
    text = open(report, encoding="utf-8").read() if os.path.exists(report) else ""
    return rows, text, done.stderr, done.returncode


def number(row, column):
    return float(row[column]) if row[column] else float("nan")


def bands_option(bands):
    out = []
    for rho, mw, height in bands:
        out += ["--density-band", "%g:%g:%g" % (rho, mw, height)]
    return out


def match(rows, triple, truth_density):
    best = None
    for row in rows:
        if row["triple"] != triple:
            continue
        d = abs(number(row, "peakDensity (g/ml)") - truth_density)
        if d < 0.01 and (best is None or d < best[0]):
            best = (d, row)
    return best[1] if best else None


def densities_found(rows, triples, bands):
    """Bands found in cells 1 … triples and the largest |rho - rho_true| / se among them."""
    found = 0
    worst = 0.0
    for t in range(triples):
        for rho, _, _ in bands:
            row = match(rows, "%d / A / 260" % (t + 1), rho)
            if row is None:
                continue
            found += 1
            worst = max(worst, abs(number(row, "peakDensity (g/ml)") - rho) / number(row, "peakDensityError (g/ml)"))
    return found, worst


def main():
    build, work = sys.argv[1], sys.argv[2]
    first_seed = int(sys.argv[3]) if len(sys.argv) > 3 else 9001
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 4
    os.makedirs(work, exist_ok=True)
    bands_sets = [
        [(1.12, 8e5, 0.35), (1.22, 2e6, 0.3), (1.33, 1.2e6, 0.4)],
        [(1.18, 1.5e6, 0.25), (1.27, 3e6, 0.45)],
        [(1.10, 5e5, 0.4), (1.16, 1e6, 0.2), (1.24, 2.5e6, 0.3), (1.38, 7e5, 0.3)],
    ]

    print("Case A: meniscus 0.02 cm beyond the run description's, 3 cells, 40000+52000 rpm x 4 scans")
    print("run  seed  bands found/true  source=data  |m-m_true|/se (max)  within 3 se (true-meniscus density)  old |drho| with description meniscus (max, g/ml)")
    total = found = within = data_source = 0
    for i in range(runs):
        seed = first_seed + i
        bands = bands_sets[i % len(bands_sets)]
        options = ["--seed", str(seed), "--triples", "3", "--speeds", "40000,52000", "--scans-per-speed", "4",
                   "--air", "0.05", "--meniscus-offset", "0.02", "--noise", "0.004"] + bands_option(bands)
        rows, _, err, status = make_and_analyse(build, work, "menisc%d" % seed, options)
        run_found = run_within = 0
        worst_m = 0.0
        worst_old = 0.0
        for t in range(3):
            triple = "%d / A / 260" % (t + 1)
            m_rest = (6.045 if t == 0 else 6.01) + 0.02
            described = (6.04519984 if t == 0 else 6.01)
            for rho, _, _ in bands:
                total += 1
                row = match(rows, triple, rho)
                if row is None:
                    continue
                run_found += 1
                rpm = number(row, "speed (rpm)")
                temp = number(row, "temperature (\u00b0C)")
                bottom = number(row, "bottom (cm)")
                m_true = m_rest + stretch(rpm)
                m_used = number(row, "meniscus (cm)")
                m_se = number(row, "meniscus error (cm)")
                worst_m = max(worst_m, abs(m_used - m_true) / m_se)
                data_source += row["meniscus source"] == "data"
                r = number(row, "peakPosition (cm)")
                rho_true_meniscus = density(r, rpm, temp, m_true, bottom)
                se = number(row, "peakDensityError (g/ml)")
                run_within += abs(number(row, "peakDensity (g/ml)") - rho_true_meniscus) <= 3 * se
                rho_old = density(r, rpm, temp, described + stretch(rpm), bottom)
                worst_old = max(worst_old, abs(rho_old - rho_true_meniscus))
        found += run_found
        within += run_within
        print("%3d  %5d  %3d/%-3d  %s  %6.2f  %3d/%-3d  %.2e%s" % (
            i + 1, seed, run_found, 3 * len(bands), "yes" if run_found else "-", worst_m, run_within,
            run_found, worst_old, "" if status == 0 else "  exit %d: %s" % (status, err.strip())))
    print("total: %d/%d bands found, %d with meniscus source data, %d/%d (%.0f %%) densities within 3 se of the true-meniscus density\n"
          % (found, total, data_source, within, found, 100.0 * within / max(found, 1)))

    print("Case B: a 3000 rpm check scan first in each cell, then 45000 rpm x 5 scans; bands of 3 % to 40 % height")
    print("run  seed  bands >=3% found/true  spurious  speed named in report  speed analysed")
    for i in range(runs):
        seed = first_seed + 100 + i
        bands = [(1.13, 1e6, 0.03), (1.21, 2e6, 0.4), (1.30, 1.5e6, 0.1)]
        options = ["--seed", str(seed), "--triples", "2", "--speeds", "45000", "--scans-per-speed", "5",
                   "--air", "0.05", "--check-scan", "3000"] + bands_option(bands)
        rows, text, err, status = make_and_analyse(build, work, "check%d" % seed, options)
        run_found = 0
        for t in range(2):
            for rho, _, _ in bands:
                run_found += match(rows, "%d / A / 260" % (t + 1), rho) is not None
        spurious = len(rows) - run_found
        speeds = sorted({row["speed (rpm)"] for row in rows})
        print("%3d  %5d  %3d/%-3d  %3d  %s  %s" % (i + 1, seed, run_found, 2 * len(bands), spurious,
                                                  "yes" if "Speed step analysed:\t45000 rpm, 5 scans" in text else "no",
                                                  ",".join(speeds)))
    print()

    print("Case C: intensity scans (*.RI): refused with a message, never a spurious peak")
    print("run  seed  points  refused triples named on stderr  exit")
    for i in range(runs):
        seed = first_seed + 200 + i
        options = ["--seed", str(seed), "--triples", "2", "--speeds", "45000", "--scans-per-speed", "4",
                   "--air", "0.05", "--type", "RI"] + bands_option(bands_sets[0])
        rows, text, err, status = make_and_analyse(build, work, "inten%d" % seed, options)
        refused = err.count("intensities, not absorbances")
        print("%3d  %5d  %3d  %d  %d" % (i + 1, seed, len(rows), refused, status))
    print()

    print("Case C2: intensity scans with the reference channel the run description names: converted to absorbance")
    print("run  seed  bands found/true  spurious  max |rho - rho_true| / se  reference triples refused")
    for i in range(runs):
        seed = first_seed + 250 + i
        bands = bands_sets[i % len(bands_sets)]
        options = ["--seed", str(seed), "--triples", "2", "--speeds", "45000", "--scans-per-speed", "4",
                   "--air", "0.05", "--type", "RI", "--intensity-reference"] + bands_option(bands)
        rows, text, err, status = make_and_analyse(build, work, "intref%d" % seed, options)
        run_found, worst = densities_found(rows, 2, bands)
        print("%3d  %5d  %3d/%-3d  %3d  %6.2f  %d" % (i + 1, seed, run_found, 2 * len(bands), len(rows) - run_found, worst,
                                                     err.count("holds the reference intensity")))
    print()

    print("Case D: interference scans (IP): analysed with the band model over a baseline")
    print("run  seed  bands found/true  spurious  max |rho - rho_true| / se")
    for i in range(runs):
        seed = first_seed + 300 + i
        bands = bands_sets[i % len(bands_sets)]
        options = ["--seed", str(seed), "--triples", "2", "--speeds", "44000", "--scans-per-speed", "4",
                   "--air", "0.05", "--type", "IP"] + bands_option(bands)
        rows, text, err, status = make_and_analyse(build, work, "inter%d" % seed, options)
        run_found, worst = densities_found(rows, 2, bands)
        print("%3d  %5d  %3d/%-3d  %3d  %6.2f" % (i + 1, seed, run_found, 2 * len(bands), len(rows) - run_found, worst))
    print()

    print("Case E: band molecular weight against an independent calculation from the reported width and")
    print("gradient, and against the truth (bands of known width), 2 speeds x 4 scans")
    print("run  seed  bands  max rel. diff to independent calc  M within 3 se of truth  median |M-M_true|/se")
    all_z = []
    for i in range(runs):
        seed = first_seed + 400 + i
        bands = bands_sets[i % len(bands_sets)]
        options = ["--seed", str(seed), "--triples", "2", "--speeds", "38000,48000", "--scans-per-speed", "4",
                   "--air", "0.05"] + bands_option(bands)
        rows, text, err, status = make_and_analyse(build, work, "mw%d" % seed, options)
        worst_rel = 0.0
        ok = n = 0
        zs = []
        for t in range(2):
            for rho, mw, _ in bands:
                row = match(rows, "%d / A / 260" % (t + 1), rho)
                if row is None:
                    continue
                n += 1
                args = (number(row, "peakPosition (cm)"), number(row, "band width (cm)"), number(row, "speed (rpm)"),
                        number(row, "temperature (\u00b0C)"), number(row, "meniscus (cm)"), number(row, "bottom (cm)"))
                independent = molecular_weight(*args)
                reported = number(row, "band molecular weight (g/mol)")
                worst_rel = max(worst_rel, abs(reported - independent) / independent)
                z = abs(reported - mw) / number(row, "band molecular weight error (g/mol)")
                zs.append(z)
                ok += z <= 3
        all_z += zs
        zs.sort()
        print("%3d  %5d  %3d  %.1e  %d/%d  %.2f" % (i + 1, seed, n, worst_rel, ok, n, zs[len(zs) // 2] if zs else float("nan")))
    all_z.sort()
    print("total: %d/%d molecular weights within 3 se of the truth" % (sum(z <= 3 for z in all_z), len(all_z)))


if __name__ == "__main__":
    main()
