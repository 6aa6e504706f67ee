#!/usr/bin/env python3
"""How often the column checks judge right, on curves they were not tuned on.

    column_checks.py BINARY DATA_DIR [REALISATIONS]

For every simulated curve DATA_DIR/*.truth.json it makes fresh noise realisations
from the curve's noise model (sd^2 = (I_true + 2B) / (k q/q_max), I = I_true + sd N(0,1))
and writes each in five ways: as measured (q I sd), with the columns I q sd, with the
rows from high to low q, and the noise-free curve (sd from the same model) with its
columns swapped and with its rows reversed. Each file goes through `BINARY convert`;
the table counts per way how many were refused as swapped columns, read with the note
that the rows were sorted, or read without either.
"""
import glob
import json
import os
import random
import subprocess
import sys
import tempfile


def noisy_curve(truth, rng):
    noise = truth["noise"]
    free = truth["noise_free"]
    q_max = max(free["q"])
    rows = []
    for q, i_true in zip(free["q"], free["I_true"]):
        sd = ((i_true + 2.0 * noise["B"]) / (noise["k"] * q / q_max)) ** 0.5
        rows.append((q, i_true + sd * rng.gauss(0.0, 1.0), sd, i_true))
    return rows


def write(path, rows):
    with open(path, "w") as out:
        for row in rows:
            out.write("%.9g %.9g %.9g\n" % row)


def outcome(binary, path, folder):
    run = subprocess.run([binary, "convert", path, os.path.join(folder, "out.dat")],
                         capture_output=True, text=True, timeout=60)
    if "does not look like q" in run.stderr:
        return "refused as I q sd"
    if run.returncode != 0:
        return "other error"
    if "rows sorted by q" in run.stderr:
        return "sorted"
    return "read as is"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    binary, data_dir = sys.argv[1], sys.argv[2]
    realisations = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    rng = random.Random(20261217)
    ways = {
        "q I sd (as measured)": lambda rows: [(q, i, sd) for q, i, sd, _ in rows],
        "I q sd": lambda rows: [(i, q, sd) for q, i, sd, _ in rows],
        "rows high to low q": lambda rows: [(q, i, sd) for q, i, sd, _ in reversed(rows)],
        "noise-free I q sd": lambda rows: [(t, q, sd) for q, _, sd, t in rows],
        "noise-free high to low q": lambda rows: [(q, t, sd) for q, _, sd, t in reversed(rows)],
    }
    outcomes = ["refused as I q sd", "sorted", "read as is", "other error"]
    counts = {way: {o: 0 for o in outcomes} for way in ways}
    truths = sorted(glob.glob(os.path.join(data_dir, "*.truth.json")))
    with tempfile.TemporaryDirectory() as folder:
        for truth_path in truths:
            with open(truth_path) as f:
                truth = json.load(f)
            for _ in range(realisations):
                rows = noisy_curve(truth, rng)
                for way, arrange in ways.items():
                    path = os.path.join(folder, "curve.dat")
                    write(path, arrange(rows))
                    counts[way][outcome(binary, path, folder)] += 1
    print("%d curves x %d realisations" % (len(truths), realisations))
    print("| file written as | " + " | ".join(outcomes) + " |")
    print("|---|" + "---|" * len(outcomes))
    for way in ways:
        print("| %s | " % way + " | ".join(str(counts[way][o]) for o in outcomes) + " |")


if __name__ == "__main__":
    main()
