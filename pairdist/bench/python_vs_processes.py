#!/usr/bin/env python3
"""Wall time of curves analysed in this process by the Python module against the same curves
analysed by one command-line process each (`pairdist CURVE --no-figures --out DIR`), measured
side by side (A B A B …) on fresh noise realisations of the simulated curves, and whether
both give the same Rg, I(0) and Dmax (to 1e-4 relative).

    PYTHONPATH=build/pairdist/python/module python3 pairdist/bench/python_vs_processes.py \\
        build/pairdist/pairdist ../shared/pairdist-data [--curves 20] [--rounds 3] \\
        [--jobs 1] [--seed 1]

DATA_DIR holds NAME.truth.json files (noise model and noise-free curve). Realisation k is
drawn from the k-th truth file in turn with numpy.random.default_rng(seed + k):
sd² = (I_true + 2B)/(k q/q_max), I = I_true + sd·N(0,1). Both sides analyse the same
numbers: the module gets the arrays read back from the text the program reads. --jobs N
runs N analyses at once on both sides (threads of this process; processes side by side).
"""
import argparse
import concurrent.futures
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

import pairdist

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from acceptance import fresh_realisation  # noqa: E402  (the noise model of the simulated curves)


def curves_of_round(truths, count, seed, folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    paths = []
    for k in range(count):
        name = os.path.basename(truths[k % len(truths)]).replace(".truth.json", "")
        path = os.path.join(folder, f"{k:02d}_{name}.dat")
        with open(truths[k % len(truths)]) as f:
            text = fresh_realisation(json.load(f), seed + k)
        with open(path, "w") as f:
            f.write(text)
        paths.append(path)
    return paths


def in_module(arrays, jobs):
    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda a: pairdist.analyse(*a), arrays))
    return time.perf_counter() - start, [(r.rg, r.i0, r.dmax) for r in results]


def one_process_each(binary, paths, out, jobs):
    shutil.rmtree(out, ignore_errors=True)
    start = time.perf_counter()

    def run(k):
        subprocess.run([binary, paths[k], "--no-figures", "--out", os.path.join(out, str(k))],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        list(pool.map(run, range(len(paths))))
    elapsed = time.perf_counter() - start
    values = []
    for k in range(len(paths)):
        (path,) = glob.glob(os.path.join(out, str(k), "*.pairdist", "results.json"))
        with open(path) as f:
            p = json.load(f)["parameters"]
        values.append(tuple(p[n]["value"] for n in ("rg", "i0", "dmax")))
    return elapsed, values


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("data_dir")
    parser.add_argument("--curves", type=int, default=20)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    truths = sorted(glob.glob(os.path.join(args.data_dir, "*.truth.json")))
    if not truths:
        raise SystemExit(f"no *.truth.json in {args.data_dir}")
    os.environ.setdefault("PAIRDIST_THREADS", "1")   # one thread per curve on both sides

    work = tempfile.mkdtemp(prefix="python_vs_processes.")
    module_times, process_times, differing = [], [], 0
    print(f"{args.curves} curves per round from {len(truths)} truth files, {args.jobs} at once")
    print(f"{'round':>5s} {'module [s]':>11s} {'processes [s]':>14s} {'ratio':>7s}")
    try:
        for rnd in range(args.rounds):
            seed = args.seed + rnd * args.curves
            paths = curves_of_round(truths, args.curves, seed, os.path.join(work, "curves"))
            arrays = [tuple(np.loadtxt(p, unpack=True)) for p in paths]
            a_time, a_values = in_module(arrays, args.jobs)
            b_time, b_values = one_process_each(args.binary, paths, os.path.join(work, "out"), args.jobs)
            module_times.append(a_time)
            process_times.append(b_time)
            for a, b in zip(a_values, b_values):
                if not np.allclose(a, b, rtol=1e-4, equal_nan=True):
                    differing += 1
            print(f"{rnd + 1:5d} {a_time:11.2f} {b_time:14.2f} {b_time / a_time:7.2f}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    a, b = statistics.median(module_times), statistics.median(process_times)
    print(f"{'median':>5s} {a:11.2f} {b:14.2f} {b / a:7.2f}")
    print(f"per curve: module {a / args.curves * 1000:.0f} ms, process {b / args.curves * 1000:.0f} ms; "
          f"curves whose Rg, I(0) or Dmax differ beyond 1e-4: {differing}")


if __name__ == "__main__":
    main()
