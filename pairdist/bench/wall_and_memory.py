#!/usr/bin/env python3
"""Wall time and peak memory of whole runs of the command-line program, on 1 and on THREADS
evaluating threads (PAIRDIST_THREADS, one curve at a time), on fresh noise realisations of
simulated curves (drawn from their .truth.json as bench/coverage.py does), in the default
mode and in the heavy case (volume fraction answered, 100 p(r) points). Prints one table: median wall time and peak resident
memory per case, and median ratios of pairs run back to back (A B A B ...), which keeps
the load of a shared machine out of the comparison.

  python3 pairdist/bench/wall_and_memory.py BINARY DATA_DIR [--other BINARY2] [--pairs N]
      [--threads T] [--curves NAME ...] [--seed S] [--peer 'COMMAND {curve} {dmax}']

--other: a second build of the program; the ratio column is then BINARY/BINARY2.
--peer: a command for another inversion program, run on the same curve ({curve} is the file,
{dmax} the true maximum diameter, which such programs need given); the ratio column is then
this program on T threads against that command. Without either, no ratio is printed.
Peak memory is the largest resident set of the program's process tree (GNU time's %M of the
program, which waits for its children).
"""
import argparse
import json
import os
import random
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from acceptance import fresh_realisation  # noqa: E402  (the noise model of the simulated curves)

TIME = "/usr/bin/time"


def run(command, cwd, threads=None):
    """(wall seconds, peak resident kB or None) of one run of `command` in `cwd`; with
    `threads`, the program's evaluating threads (one curve at a time: -j 1)."""
    env = dict(os.environ)
    if threads is not None:
        env["PAIRDIST_THREADS"] = str(threads)
    have_time = os.access(TIME, os.X_OK)
    full = [TIME, "-f", "%M", "-o", "peak.txt"] + command if have_time else command
    start = time.perf_counter()
    subprocess.run(full, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    peak = None
    if have_time:
        try:
            peak = int(open(os.path.join(cwd, "peak.txt")).read().split()[-1])
        except (OSError, ValueError, IndexError):
            peak = None
    return wall, peak


def program(binary, options):
    return [binary, "curve.dat", "-j", "1", "--out", "out"] + options


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("data_dir")
    ap.add_argument("--other")
    ap.add_argument("--peer")
    ap.add_argument("--pairs", type=int, default=3)
    ap.add_argument("--threads", type=int, default=8)
    ap.add_argument("--seed", type=int, default=2027)
    ap.add_argument("--curves", nargs="*",
                    default=["dev_sphere_R30", "dev_prolate_15_15_45", "dev_sphere_R80_n1200"])
    args = ap.parse_args()
    args.binary = os.path.abspath(args.binary)
    if args.other:
        args.other = os.path.abspath(args.other)

    cases = []
    for name in args.curves:
        cases.append((name, name, []))
    cases.append(("heavy: " + args.curves[0], args.curves[0],
                  ["--volume-fraction", "0.05", "--points", "100"]))

    print(f"load before: {os.getloadavg()}")
    ratio_label = "A/B" if args.other else ("A/peer" if args.peer else "")
    header = f"{'case':32s} {'thr':>3s} {'wall s':>8s} {'peak MB':>8s}"
    if ratio_label:
        header += f" {ratio_label + ' wall':>11s}"
    print(header)
    work = tempfile.mkdtemp()
    for label, name, options in cases:
        truth = json.load(open(os.path.join(args.data_dir, name + ".truth.json")))
        folder = os.path.join(work, label.replace(" ", "_").replace(":", ""))
        os.makedirs(folder)
        seed = args.seed + sum(map(ord, name))
        with open(os.path.join(folder, "curve.dat"), "w") as out:
            out.write(fresh_realisation(truth, seed))
        for threads in (1, args.threads):
            walls, peaks, ratios = [], [], []
            for _ in range(args.pairs):
                wall, peak = run(program(args.binary, options), folder, threads)
                walls.append(wall)
                if peak is not None:
                    peaks.append(peak)
                if args.other:
                    wall_b, _ = run(program(args.other, options), folder, threads)
                    ratios.append(wall / wall_b)
                elif args.peer and threads == args.threads and not options:
                    peer = args.peer.format(curve="curve.dat", dmax=truth["Dmax_true"])
                    wall_b, _ = run(shlex.split(peer), folder)
                    ratios.append(wall / wall_b)
            line = f"{label:32s} {threads:3d} {statistics.median(walls):8.3f} "
            line += f"{max(peaks) / 1024:8.1f}" if peaks else f"{'n/a':>8s}"
            if ratio_label:
                line += f" {statistics.median(ratios):11.3f}" if ratios else f" {'':>11s}"
            print(line, flush=True)
    print(f"load after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
