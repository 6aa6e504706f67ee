#!/usr/bin/env python3
"""Coverage of the reported spreads: makes N fresh noise realisations of simulated curves
(a .truth.json of DATA_DIR, or a case made by shapes.py: sphere_R25, prolate_14_14_50,
cylinder_R10_L180, dimer_R20; noise sd^2 = (I_true + 2B)/(k q/q_max), I = I_true + sd N(0,1),
drawn with Python's generator from this script's own seeds), analyses them all with the
pairdist command line and prints for Rg, I(0) and Dmax: the mean estimate, the truth, the
relative bias, the scatter between realisations, the mean reported spread (sigma), the ratio
sigma/scatter and the fraction of realisations whose estimate lies within 2 sigma of the
truth; for Dmax also the fraction whose reported interval (Dmax low ... Dmax high) holds the
truth and the interval's mean width relative to Dmax. Spreads printed as n/a count as misses.

Rows marked * take the value at full precision from the mean p(r) of results.json (I(0) as the
area dr*sum(p), Rg from its moments; runs without background), with the reported spread: the
printed I(0) has three significant digits, a rounding of the order of its statistical error.

    python3 pairdist/bench/coverage.py BINARY DATA_DIR [NAME ...] [-n 50] [-j 8]
                                       [--seed 1000] [--keep DIR] [-- PAIRDIST OPTIONS]

NAME defaults to the four made cases. Options after
"--" are passed to every pairdist run (for example --classic).
"""
import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402

DEFAULT_CURVES = ["sphere_R25", "prolate_14_14_50", "cylinder_R10_L180", "dimer_R20"]
QUANTITIES = [("Rg", "rg", "Rg_true"), ("I(0)", "i0", "I0_true"), ("Dmax", "dmax", "Dmax_true"),
              ("Rg*", "rg_full", "Rg_true"), ("I(0)*", "i0_full", "I0_true")]


def add_full_precision(curve):
    """rg_full and i0_full from the mean p(r) in the curve's results.json."""
    try:
        pr = json.load(open(os.path.join(curve["folder"], "results.json")))["pr"]
    except (OSError, KeyError, ValueError):
        return
    r, p = pr["r"], pr["p"]
    pts = [(ri, pi) for ri, pi in zip(r, p) if ri > 0.0]
    if len(pts) < 2:
        return
    dr = pts[1][0] - pts[0][0]
    s0 = sum(pi for _, pi in pts)
    s2 = sum(ri * ri * pi for ri, pi in pts)
    if s0 == 0.0:
        return
    curve["i0_full"] = {"value": dr * s0, "spread": curve["i0"]["spread"]}
    curve["rg_full"] = {"value": math.sqrt(abs(0.5 * s2 / s0)), "spread": curve["rg"]["spread"]}


def mean_sd(values):
    m = sum(values) / len(values)
    var = sum((v - m) ** 2 for v in values) / max(1, len(values) - 1)
    return m, math.sqrt(var)


def main():
    argv, extra = shapes.split_pairdist_options(sys.argv[1:])
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("data_dir")
    ap.add_argument("names", nargs="*", default=DEFAULT_CURVES)
    ap.add_argument("-n", type=int, default=50, help="realisations per curve")
    ap.add_argument("-j", type=int, default=8, help="curves analysed at once")
    ap.add_argument("--seed", type=int, default=1000, help="first seed (seed + i per realisation)")
    ap.add_argument("--keep", help="folder for the curves and results (kept)")
    args = ap.parse_args(argv)

    work = args.keep or tempfile.mkdtemp(prefix="pairdist-coverage-")
    os.makedirs(work, exist_ok=True)
    curves_dir = os.path.join(work, "curves")
    os.makedirs(curves_dir, exist_ok=True)
    files, owners = [], []
    cases = {name: shapes.load_case(name, args.data_dir) for name in args.names}
    for name in args.names:
        for i in range(args.n):
            path = os.path.join(curves_dir, f"{name}__{i:03d}.dat")
            with open(path, "w") as out:
                out.write(shapes.realisation(cases[name], args.seed + i))
            files.append(path)
            owners.append((name, cases[name]))
    out_dir = os.path.join(work, "results")
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    cmd = [args.binary, *files, "-j", str(args.j), "--out", out_dir, "--no-figures", *extra]
    subprocess.run(cmd, stdout=subprocess.DEVNULL, check=False)
    summary = json.load(open(os.path.join(out_dir, "summary.json")))

    rows = {name: [] for name in args.names}
    failed = {name: 0 for name in args.names}
    for curve, (name, truth) in zip(summary["curves"], owners):
        if curve["status"] == "ok":
            add_full_precision(curve)
        if curve["status"] != "ok" or any(curve.get(key, {}).get("value") is None
                                          for _, key, _ in QUANTITIES):
            failed[name] += 1
            continue
        rows[name].append(curve)

    print(f"{args.n} realisations per curve, seeds {args.seed} ... {args.seed + args.n - 1}"
          + (f", options {' '.join(extra)}" if extra else ""))
    print(f"{'curve':24s} {'qty':5s} {'mean':>10s} {'truth':>10s} {'bias':>7s} {'scatter':>10s} "
          f"{'mean sigma':>10s} {'sig/scat':>8s} {'in 2sig':>8s} {'in intv':>8s} {'width':>7s}")
    for name in args.names:
        truth = cases[name]
        got = rows[name]
        if not got:
            print(f"{name:24s} no successful run ({failed[name]} failed)")
            continue
        for label, key, truth_key in QUANTITIES:
            values = [c[key]["value"] for c in got]
            sigmas = [c[key]["spread"] for c in got]
            known = [s for s in sigmas if s is not None]
            t = truth[truth_key]
            mean, scatter = mean_sd(values)
            mean_sigma = sum(known) / len(known) if known else float("nan")
            inside = sum(1 for v, s in zip(values, sigmas) if s is not None and abs(v - t) <= 2.0 * s)
            ratio = mean_sigma / scatter if scatter > 0 else float("inf")
            interval = ""
            if key == "dmax":
                ends = [(c.get("dmax_low"), c.get("dmax_high")) for c in got]
                ends = [(lo, hi) for lo, hi in ends if lo is not None and hi is not None]
                if ends:
                    held = sum(1 for lo, hi in ends if lo <= t <= hi)
                    width = sum(hi - lo for lo, hi in ends) / len(ends) / mean
                    interval = f" {held / len(got):8.0%} {width:7.1%}"
            print(f"{name:24s} {label:5s} {mean:10.4g} {t:10.4g} {(mean - t) / t:7.2%} "
                  f"{scatter:10.3g} {mean_sigma:10.3g} {ratio:8.2f} {inside / len(got):8.0%}"
                  + interval)
        if failed[name]:
            print(f"{name:24s} ({failed[name]} of {args.n} runs failed and are left out)")
    if not args.keep:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
