#!/usr/bin/env python3
"""Runs pairdist with default answers on simulated curves with known answers and prints
Rg, I(0) (as reported, and as the area under the mean p(r)), Dmax, chi-square per point (and what the noise-free curve scores against the
points the run used), the last screen word, whether gnuplot draws all five
figures, and the run time, next to the truth.

    python3 pairdist/bench/acceptance.py BINARY DATA_DIR [--classic] [--seed N ...]

DATA_DIR holds NAME.dat with NAME.truth.json. With --seed the curve is a fresh noise
realisation of the same noise model (sd^2 = (I_true + 2B)/(k q/q_max), I = I_true + sd N(0,1))
drawn with Python's generator from that seed, instead of the file's own.
"""
import argparse
import bisect
import glob
import json
import math
import os
import random
import re
import shutil
import subprocess
import tempfile
import time


def fresh_realisation(truth, seed):
    noise = truth["noise"]
    q = truth["noise_free"]["q"]
    i_true = truth["noise_free"]["I_true"]
    q_max = max(q)
    rng = random.Random(seed)
    lines = []
    for qi, ii in zip(q, i_true):
        sd = math.sqrt((ii + 2.0 * noise["B"]) / (noise["k"] * qi / q_max))
        lines.append(f" {qi:.7f} {ii + sd * rng.gauss(0.0, 1.0):.6e} {sd:.6e}\n")
    return "".join(lines)


def true_chi2_of_points_used(work, truth):
    """chi2/N of the noise-free curve against the points the run used, the noise-free
    intensities averaged over the same groups as the rebinning (a first group of the
    remainder, then groups of equal size)."""
    path = os.path.join(work, "in_mecurve.dat")
    if not os.path.exists(path):
        return float("nan")
    used = [list(map(float, line.split()[:3])) for line in open(path) if line.strip()]
    i_true = truth["noise_free"]["I_true"]
    n_raw = len(i_true)
    group = truth.get("rebin_rule_80_160", {}).get("group_size", 1)
    groups = []
    rest = n_raw - (n_raw // group) * group
    start = 0
    if rest > 0:
        groups.append((0, rest))
        start = rest
    while start < n_raw:
        groups.append((start, start + group))
        start += group
    if len(groups) != len(used):
        return float("nan")
    total = 0.0
    for (lo, hi), (q, i, sd) in zip(groups, used):
        model = sum(i_true[lo:hi]) / (hi - lo)
        total += ((i - model) / sd) ** 2
    return total / len(used)


def area_of_pr(work):
    """I(0) as the area under the mean p(r) of "mecurve.dat" (more digits than the report)."""
    path = os.path.join(work, "mecurve.dat")
    if not os.path.exists(path):
        return float("nan")
    pr = [list(map(float, line.split()[:2])) for line in open(path) if line.strip()]
    return sum((b[0] - a[0]) * (a[1] + b[1]) / 2.0 for a, b in zip(pr, pr[1:]))


def value(text, label):
    m = re.search(re.escape(label) + r"\s*([-+0-9.Ee]+)", text)
    return float(m.group(1)) if m else float("nan")


def run_curve(binary, data_path, truth, extra, seed):
    work = tempfile.mkdtemp(prefix="pairdist-accept-")
    try:
        if seed is None:
            shutil.copy(data_path, os.path.join(work, "curve.dat"))
        else:
            with open(os.path.join(work, "curve.dat"), "w") as out:
                out.write(fresh_realisation(truth, seed))
        with open(os.path.join(work, "inputfile.d"), "w") as out:
            out.write("curve.dat\n" + "\n" * 13)
        start = time.monotonic()
        run = subprocess.run([binary] + extra, cwd=work, capture_output=True, text=True)
        seconds = time.monotonic() - start
        lines = run.stdout.strip().splitlines()
        last = lines[-1].strip() if lines else ""
        solver = next((l.strip() for l in lines if l.startswith(" Solver:")), "")
        params = open(os.path.join(work, "parameters.d")).read() if os.path.exists(
            os.path.join(work, "parameters.d")) else ""
        drawn = 0
        for k in range(1, 6):
            script = f"plot{k}.pl"
            if not os.path.exists(os.path.join(work, script)):
                continue
            g = subprocess.run(["gnuplot", script], cwd=work, capture_output=True, text=True)
            gif = os.path.join(work, f"fig{k}.gif")
            if g.returncode == 0 and not g.stderr.strip() and os.path.exists(gif) and os.path.getsize(gif) > 500:
                drawn += 1
        return {
            "rg": value(params, "Radius of gyration         :"),
            "i0": value(params, "I(0) estimated             :"),
            "i0_pr": area_of_pr(work),
            "dmax": value(params, "Maximum diameter           :"),
            "chi2": value(params, "Chi-square for solution    :"),
            "alpha": value(params, "Log(alpha) (smoothness)    :"),
            "last": last, "status": run.returncode, "drawn": drawn, "seconds": seconds,
            "solver": solver, "true_chi2": true_chi2_of_points_used(work, truth),
        }
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("data_dir")
    parser.add_argument("--classic", action="store_true")
    parser.add_argument("--seed", type=int, action="append")
    args = parser.parse_args()
    extra = ["--classic"] if args.classic else []
    seeds = args.seed or [None]
    print(f"{'curve':24s} {'seed':>5s} {'Rg':>7s} {'dRg%':>6s} {'I(0)':>9s} {'dI0%':>6s} {'dI0pr%':>6s} "
          f"{'Dmax':>7s} {'true':>6s} {'dD%':>6s} {'chi2/N':>6s} {'true':>5s} {'lnA':>6s} {'end':>5s} {'figs':>4s} {'s':>5s}")
    for data_path in sorted(glob.glob(os.path.join(args.data_dir, "*.dat"))):
        name = os.path.basename(data_path)[:-4]
        truth = json.load(open(data_path[:-4] + ".truth.json"))
        for seed in seeds:
            r = run_curve(os.path.abspath(args.binary), data_path, truth, extra, seed)
            rel = lambda a, b: 100.0 * (a - b) / b
            print(f"{name:24s} {str(seed if seed is not None else '-'):>5s} {r['rg']:7.2f} "
                  f"{rel(r['rg'], truth['Rg_true']):6.2f} {r['i0']:9.4g} {rel(r['i0'], truth['I0_true']):6.2f} {rel(r['i0_pr'], truth['I0_true']):6.2f} "
                  f"{r['dmax']:7.1f} {truth['Dmax_true']:6.1f} {rel(r['dmax'], truth['Dmax_true']):6.1f} "
                  f"{r['chi2']:6.2f} {r['true_chi2']:5.2f} {r['alpha']:6.2f} {r['last']:>5s} {r['drawn']:4d} {r['seconds']:5.1f}")


if __name__ == "__main__":
    main()
