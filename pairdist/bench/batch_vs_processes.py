#!/usr/bin/env python3
"""Wall time of a batch of curves analysed by the command line in one process, against the
answers-file program started once per curve with `xargs -P JOBS`, measured side by side
(A B A B …) on fresh noise realisations of the simulated curves, and whether both give the
same numbers (every result file of every curve compared, the elapsed-time line aside).

    python3 pairdist/bench/batch_vs_processes.py BINARY DATA_DIR [--curves 96] [--jobs 8]
        [--rounds 2] [--seed 1]

DATA_DIR holds NAME.truth.json files (noise model and noise-free curve); the curves are
drawn from them in turn with seeds seed, seed + 1, ….
"""
import argparse
import glob
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from acceptance import fresh_realisation  # noqa: E402  (the noise model of the simulated curves)


def without_time(text):
    return "".join(l for l in text.splitlines(True) if not l.startswith(" Cpu time used"))


def in_process(binary, curves_dir, out, jobs):
    shutil.rmtree(out, ignore_errors=True)
    start = time.perf_counter()
    subprocess.run([binary, *sorted(glob.glob(os.path.join(curves_dir, "*.dat"))), "-j", str(jobs),
                    "--no-figures", "--out", out], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter() - start


def one_process_per_curve(binary, batch_out, work, jobs):
    """Folders holding each curve and its answers file (those the command line wrote)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    folders = []
    for folder in sorted(glob.glob(os.path.join(batch_out, "*.pairdist"))):
        target = os.path.join(work, os.path.basename(folder))
        os.makedirs(target)
        answers = open(os.path.join(folder, "inputfile.d")).read()
        data_name = answers.splitlines()[0].strip()
        shutil.copy(os.path.join(folder, data_name), target)
        shutil.copy(os.path.join(folder, "inputfile.d"), target)
        folders.append(target)
    start = time.perf_counter()
    subprocess.run(["xargs", "-P", str(jobs), "-I{}", "sh", "-c", f"cd '{{}}' && '{binary}' >screen.txt 2>messages.txt"],
                   input="\n".join(folders) + "\n", text=True, check=False)
    return time.perf_counter() - start, folders


def same_numbers(batch_out, folders):
    differing = 0
    for target in folders:
        source = os.path.join(batch_out, os.path.basename(target))
        for name in os.listdir(target):
            a = open(os.path.join(target, name), errors="replace").read()
            b = open(os.path.join(source, name), errors="replace").read()
            if without_time(a) != without_time(b):
                differing += 1
                print(f"  differs: {os.path.basename(target)}/{name}")
    return differing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("data_dir")
    parser.add_argument("--curves", type=int, default=96)
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--rounds", type=int, default=2)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    truths = sorted(glob.glob(os.path.join(args.data_dir, "*.truth.json")))
    work = tempfile.mkdtemp(prefix="batch_bench_")
    curves_dir = os.path.join(work, "curves")
    os.makedirs(curves_dir)
    for k in range(args.curves):
        path = truths[k % len(truths)]
        truth = json.load(open(path))
        name = os.path.basename(path).replace(".truth.json", "")
        with open(os.path.join(curves_dir, f"{name}_{k:03d}.dat"), "w") as f:
            f.write(fresh_realisation(truth, args.seed + k))

    batch_out = os.path.join(work, "batch")
    a_times, b_times = [], []
    for round_ in range(args.rounds):
        a_times.append(in_process(binary, curves_dir, batch_out, args.jobs))
        seconds, folders = one_process_per_curve(binary, batch_out, os.path.join(work, "single"), args.jobs)
        b_times.append(seconds)
        print(f"round {round_ + 1}: one process {a_times[-1]:.2f} s, xargs -P {args.jobs} "
              f"{b_times[-1]:.2f} s, ratio {a_times[-1] / b_times[-1]:.3f}")
    differing = same_numbers(batch_out, folders)
    ratios = [a / b for a, b in zip(a_times, b_times)]
    print(f"{args.curves} curves, {args.jobs} jobs, {args.rounds} rounds (A B A B …): median ratio "
          f"{statistics.median(ratios):.3f} (one process / xargs); result files differing: {differing}")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
