#!/usr/bin/env python3
"""The interparticle model choice and the background on fresh curves: for every truth file given
(NAME.truth.json beside NAME.dat, as in the developer data or made by make_cases.py) and every
seed, a fresh noise realisation of its model is analysed with the pairdist command line (options
after "--" passed on), and the table lists per curve: the model chosen, how, the volume fraction
against the truth, both log evidences, Rg, I(0) and Dmax against the truth with their spreads,
chi2/N, the background with its spread (when fitted) and the wall time. The last lines count
the choices, the gate's skips and the background's consistency (|b - b_true| <= 2 sigma).

    python3 pairdist/bench/model_choice.py BINARY TRUTH.json ... [--seeds 1000:1010] [-j 8]
                                           [--keep DIR] [-- PAIRDIST OPTIONS]
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

from acceptance import fresh_realisation  # the noise model of the simulated curves


def value(j, *keys):
    for k in keys:
        if j is None or k not in j:
            return float("nan")
        j = j[k]
    return float("nan") if j is None else j


def main():
    argv = sys.argv[1:]
    extra = []
    if "--" in argv:
        cut = argv.index("--")
        argv, extra = argv[:cut], argv[cut + 1:]
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("binary")
    ap.add_argument("truths", nargs="+")
    ap.add_argument("--seeds", default="1000:1003", help="FIRST:END (END excluded)")
    ap.add_argument("-j", "--jobs", type=int, default=4)
    ap.add_argument("--keep")
    args = ap.parse_args(argv)
    first, end = (int(v) for v in args.seeds.split(":"))
    work = args.keep or tempfile.mkdtemp(prefix="pairdist-model-")
    os.makedirs(work, exist_ok=True)
    curves = []
    for path in args.truths:
        truth = json.load(open(path))
        name = os.path.basename(path).replace(".truth.json", "")
        for seed in range(first, end):
            file = os.path.join(work, f"{name}_s{seed}.dat")
            with open(file, "w") as f:
                f.write(fresh_realisation(truth, seed))
            curves.append((name, seed, file, truth))
    out = os.path.join(work, "out")
    subprocess.run([os.path.abspath(args.binary), "-j", str(args.jobs), "--no-figures", "--out",
                    out] + extra + [c[2] for c in curves], check=False)
    print(f"{'curve':30s} {'seed':>5s} {'model':>11s} {'by':>10s} {'eta':>6s} {'true':>5s} "
          f"{'lnE with':>9s} {'lnE w/o':>9s} {'dRg%':>6s} {'sRg':>5s} {'dI0%':>6s} {'sI0%':>5s} "
          f"{'dD%':>6s} {'sD':>5s} {'chi2':>6s} {'backg':>9s} {'sigma':>8s} {'true':>8s} {'s':>5s}")
    chosen = {}
    skipped = 0
    bg_ok = bg_n = 0
    for name, seed, file, truth in curves:
        folder = os.path.join(out, os.path.basename(file)[:-4] + ".pairdist")
        try:
            j = json.load(open(os.path.join(folder, "results.json")))
        except (OSError, ValueError):
            print(f"{name:30s} {seed:5d} no results")
            continue
        p = j["parameters"]
        ip = j.get("interparticle") or {}
        eta_true = truth.get("structure_factor", {}).get("volfraction", 0.0)
        rel = lambda k, t: 100.0 * (value(p, k, "value") - t) / t
        i0 = value(p, "i0", "value")
        back, back_sd = value(p, "background", "value"), value(p, "background", "spread")
        b_true = truth.get("background_true", 0.0)
        if j["answers"]["background"]:
            bg_n += 1
            if abs(back - b_true) <= 2.0 * back_sd:
                bg_ok += 1
        model = ip.get("model", "-")
        by = ip.get("chosen_by", "-")
        chosen[(name, model)] = chosen.get((name, model), 0) + 1
        if by == "not needed":
            skipped += 1
        print(f"{name:30s} {seed:5d} {model:>11s} {by:>10s} "
              f"{value(ip, 'volume_fraction', 'value'):6.3f} {eta_true:5.2f} "
              f"{value(ip, 'log_evidence_with'):9.1f} {value(ip, 'log_evidence_without'):9.1f} "
              f"{rel('rg', truth['Rg_true']):6.2f} {value(p, 'rg', 'spread'):5.2f} "
              f"{rel('i0', truth['I0_true']):6.2f} "
              f"{100.0 * value(p, 'i0', 'spread') / i0 if i0 else float('nan'):5.2f} "
              f"{rel('dmax', truth['Dmax_true']):6.1f} {value(p, 'dmax', 'spread'):5.1f} "
              f"{value(p, 'chi2_per_point', 'value'):6.2f} {back:9.2e} {back_sd:8.1e} {b_true:8.1e} "
              f"{j.get('wall_time_s', float('nan')):5.1f}")
    print()
    for (name, model), n in sorted(chosen.items()):
        print(f"{name:30s} {model:>11s}: {n}")
    print(f"hard-sphere search skipped by the gate: {skipped} of {len(curves)}")
    if bg_n:
        print(f"background within 2 sigma of the truth: {bg_ok} of {bg_n}")
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
