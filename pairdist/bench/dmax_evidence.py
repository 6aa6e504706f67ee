#!/usr/bin/env python3
"""The evidence over the maximum diameter: analyses one curve with the diameter fixed at a
series of fractions of the true Dmax (log(alpha) still searched) and once free, and prints per
diameter the log evidence at its best log(alpha), chi-square per point and Rg, next to the
free run's Dmax. With --noise-free the curve holds the noise-free intensities (same sd), so the
profile shows where the evidence itself puts the diameter, without noise.

    python3 pairdist/bench/dmax_evidence.py BINARY DATA_DIR NAME [--seed 1] [--noise-free]
        [--from 0.85] [--to 1.15] [--step 0.025] [-j 4] [-- PAIRDIST OPTIONS]

NAME is a curve of DATA_DIR (NAME.truth.json) or a case of shapes.py.
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402


def main():
    argv, extra = shapes.split_pairdist_options(sys.argv[1:])
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("data_dir")
    ap.add_argument("name")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--noise-free", action="store_true")
    ap.add_argument("--from", dest="lo", type=float, default=0.85)
    ap.add_argument("--to", dest="hi", type=float, default=1.15)
    ap.add_argument("--step", type=float, default=0.025)
    ap.add_argument("-j", type=int, default=4)
    args = ap.parse_args(argv)

    case = shapes.load_case(args.name, args.data_dir)
    work = tempfile.mkdtemp(prefix="pairdist-dmax-evidence-")
    text = shapes.realisation(case, args.seed, noise=not args.noise_free)
    fractions = []
    x = args.lo
    while x <= args.hi + 1e-9:
        fractions.append(round(x, 6))
        x += args.step
    files = []
    for i, frac in enumerate([None] + fractions):
        folder = os.path.join(work, f"c{i:02d}")
        os.makedirs(folder)
        path = os.path.join(folder, "curve.dat")
        with open(path, "w") as out:
            out.write(text)
        files.append((frac, path))
    def run(item):
        frac, path = item
        opts = [] if frac is None else ["--dmax", f"={frac * case['Dmax_true']:.4f}"]
        out_dir = os.path.join(os.path.dirname(path), "out")
        subprocess.run([args.binary, path, "--out", out_dir, "--no-figures", *opts, *extra],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.j) as pool:
        list(pool.map(run, files))

    def result(path):
        folder = os.path.join(os.path.dirname(path), "out", "curve.pairdist")
        try:
            return json.load(open(os.path.join(folder, "results.json")))["parameters"]
        except (OSError, ValueError, KeyError):
            return None

    print(f"{args.name}, {'noise-free' if args.noise_free else f'seed {args.seed}'}, "
          f"true Dmax {case['Dmax_true']:.2f}, true Rg {case['Rg_true']:.3f}"
          + (f", options {' '.join(extra)}" if extra else ""))
    free = result(files[0][1])
    if free:
        d = free["dmax"]
        low, high = free.get("dmax_low"), free.get("dmax_high")
        print(f"free run: Dmax {d['value']:.2f} +- {d['spread']}, log evidence "
              f"{free['log_evidence']['value']:.2f}, Rg {free['rg']['value']:.3f}"
              + (f", interval {low} ... {high}" if low is not None else ""))
    print(f"{'d/Dmax':>7s} {'d':>8s} {'log ev':>9s} {'rel':>7s} {'chi2':>6s} {'log a':>6s} "
          f"{'Rg':>7s}")
    rows = [(frac, result(path)) for frac, path in files[1:]]
    best = max((r["log_evidence"]["value"] for _, r in rows if r), default=0.0)
    for frac, r in rows:
        if not r:
            print(f"{frac:7.3f} failed")
            continue
        ev = r["log_evidence"]["value"]
        print(f"{frac:7.3f} {frac * case['Dmax_true']:8.2f} {ev:9.2f} {ev - best:7.2f} "
              f"{r['chi2_per_point']['value']:6.3f} {r['log_alpha']['value']:6.2f} "
              f"{r['rg']['value']:7.3f}")
    shutil.rmtree(work)


if __name__ == "__main__":
    main()
