#!/usr/bin/env python3
"""Hand-cut qmin benchmark: what a scientist gets who leaves the aggregates out by hand. Runs
pairdist with no options on the aggregated cases of aggregate_cases.py, then once per factor
with --qmin at that factor times the automatic qmin (1.0: the same points as the automatic
qmin), and prints per factor how many cases lie within Rg 2 %, I(0) 3 % and Dmax 15 % of the
single particle, how many runs took the hard-sphere structure factor, and how many have Rg
off by more than 10 %.

usage: given_qmin.py BINARY CASES_DIR [JOBS]"""
import glob
import json
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

FACTORS = (1.0, 1.2, 1.4, 1.7, 2.0)


def results_of(folder):
    return json.load(open(glob.glob(os.path.join(folder, "*", "results.json"))[0]))


def main():
    binary, cases_dir = sys.argv[1], sys.argv[2]
    jobs = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    cases = [c for c in json.load(open(os.path.join(cases_dir, "cases.json"))) if c["aggregated"]]
    out_dir = os.path.join(cases_dir, "out-given")

    def run(name, extra):
        out = os.path.join(out_dir, name + "-" + (extra[-1] if extra else "auto"))
        subprocess.run([binary, "--no-figures", "-j", "1", "--out", out] + extra +
                       [os.path.join(cases_dir, name + ".dat")],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return results_of(out)

    with ThreadPoolExecutor(jobs) as pool:
        auto = dict(zip([c["name"] for c in cases],
                        pool.map(lambda c: run(c["name"], []), cases)))
        runs = []
        for c in cases:
            qmin = auto[c["name"]]["data_range"]["qmin"]
            for factor in FACTORS:
                # just below the point at factor·qmin, so that factor 1 keeps the same points
                given = "%.9g" % (factor * qmin * (1.0 - 1e-6))
                runs.append((c, factor, pool.submit(run, c["name"], ["--qmin", given])))
        rows = [(c, factor, future.result()) for c, factor, future in runs]

    print("| qmin given | within limits | hard-sphere chosen | Rg off > 10 % |")
    print("|---|---|---|---|")
    for factor in FACTORS:
        ok = hs = far = 0
        for c, f, res in rows:
            if f != factor:
                continue
            p = res["parameters"]
            err = [100.0 * (p[key]["value"] - c[truth]) / c[truth]
                   for key, truth in (("rg", "Rg"), ("i0", "I0"), ("dmax", "Dmax"))]
            ok += abs(err[0]) <= 2 and abs(err[1]) <= 3 and abs(err[2]) <= 15
            hs += res["interparticle"]["model"] == "hard-sphere"
            far += abs(err[0]) > 10
        print("| %.1f x automatic | %d / %d | %d | %d |" % (factor, ok, len(cases), hs, far))


if __name__ == "__main__":
    main()
