#!/usr/bin/env python3
"""Curves as samples come: protein-sized particles (Rg about 33 A: an ellipsoid 37.7/37.7/51,
a cylinder R 20 L 105, a dimer of touching spheres R 26, a sphere R 42.6) with, as chosen, a
polydisperse tail of aggregates (homogeneous spheres of the same contrast, log-normal radii of
width 0.3 about R_MEAN, mass fraction 0.2 % ... F_MAX), a flat background of each given percent
of I(0) (negative: a buffer subtracted too strongly), q spaced linearly or logarithmically.
The noise model is the simulated curves': sd^2 = (I + 2B)/(k q/q_max), k and B set so that the
particle's first point has ERR_FIRST and the top tenth of q a median of ERR_TAIL relative error.
Writes the curves, runs pairdist on each (PAIRDIST OPTIONS after "--") and prints per curve
Rg, I(0) and Dmax against the single particle's, the fitted background, and the first warning;
then how many lie within Rg 2 %, I(0) 3 %, Dmax 15 %, and how many have Rg off by more than 10 %.

    python3 pairdist/bench/sample_conditions.py BINARY OUT_DIR SEED [--background PCT ...]
        [--aggregates F_MAX R_MEAN] [--log] [--q-range QMIN QMAX] [--points N]
        [--errors ERR_FIRST ERR_TAIL] [-- PAIRDIST OPTIONS]

Examples from the notes: SEED 41 --background 0 0 2 5 --aggregates 0.01 185 (aggregates and
backgrounds); SEED 5 --background -2 -1 0 1 (over-subtracted buffers); SEED 7 --background 0 1
--aggregates 0.008 170 --log --q-range 0.004 0.5 --points 200 --errors 0.005 0.1 (dense low q).
Pure Python (no numpy)."""
import argparse
import json
import math
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import shapes  # noqa: E402

PARTICLES = [("ell", "ellipsoid", {"radius_equatorial": 37.7, "radius_polar": 51.0}),
             ("cyl", "cylinder", {"radius": 20.0, "length": 105.0}),
             ("dim", "dimer", {"radius": 26.0}),
             ("sph", "sphere", {"radius": 42.6})]
SPREAD = [-2.0, -1.5, -1.0, -0.5, 0.0, 0.5, 1.0, 1.5, 2.0]  # log-normal nodes, in widths


def volume(shape, p):
    if shape == "ellipsoid":
        return 4.0 / 3.0 * math.pi * p["radius_equatorial"] ** 2 * p["radius_polar"]
    if shape == "cylinder":
        return math.pi * p["radius"] ** 2 * p["length"]
    if shape == "dimer":
        return 2.0 * 4.0 / 3.0 * math.pi * p["radius"] ** 3
    return 4.0 / 3.0 * math.pi * p["radius"] ** 3


def aggregate_intensity(q, fraction, r_mean, particle_volume):
    """I(q) of the aggregates relative to the particle's I(0) (same contrast, mass fraction)."""
    weights = [math.exp(-0.5 * x * x) for x in SPREAD]
    total = sum(weights)
    radii = [r_mean * math.exp(0.3 * x) for x in SPREAD]
    return [fraction / (1.0 - fraction) * sum(
        w / total * (4.0 / 3.0 * math.pi * r ** 3 / particle_volume) * shapes.sphere_amplitude(qi * r) ** 2
        for w, r in zip(weights, radii)) for qi in q]


def make_cases(a):
    rng = random.Random(a.seed)
    os.makedirs(a.out, exist_ok=True)
    cases = {}
    for tag, shape, p in PARTICLES:
        for percent in a.background:
            n = a.points
            q0, q1 = a.q_range
            q = ([q0 * (q1 / q0) ** (i / (n - 1)) for i in range(n)] if a.log
                 else [q0 + (q1 - q0) * i / (n - 1) for i in range(n)])
            particle = [shapes.I0 * shapes.form_factor(shape, p, qi) for qi in q]
            fraction, r_mean, extra = 0.0, 0.0, [0.0] * n
            if a.aggregates:
                fraction = rng.uniform(0.002, a.aggregates[0])
                r_mean = rng.uniform(0.7, 1.3) * a.aggregates[1]
                extra = [shapes.I0 * x for x in aggregate_intensity(q, fraction, r_mean, volume(shape, p))]
            level = percent / 100.0 * shapes.I0
            k, b = shapes.noise_constants(q, particle, first_error=a.errors[0], tail_error=a.errors[1])
            lines = []
            for qi, pi, ei in zip(q, particle, extra):
                sd = math.sqrt((pi + ei + 2.0 * b) / (k * qi / q1))
                lines.append(f"{qi:.7g} {pi + ei + level + sd * rng.gauss(0.0, 1.0):.7e} {sd:.7e}\n")
            name = f"{tag}_f{100 * fraction:.2f}_R{r_mean:.0f}_bg{percent:g}"
            with open(os.path.join(a.out, name + ".dat"), "w") as f:
                f.write("".join(lines))
            rg2, dmax = shapes.truth_values(shape, p)
            cases[name] = {"Rg_true": math.sqrt(rg2), "Dmax_true": dmax, "I0_true": shapes.I0,
                           "background_true": level}
    return cases


def run(binary, out, name, options):
    work = os.path.join(out, "runs", name)
    os.makedirs(work, exist_ok=True)
    subprocess.run([binary, os.path.abspath(os.path.join(out, name + ".dat")), "--no-figures",
                    "-j", "1", "--out", "o"] + options, cwd=work, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, env=dict(os.environ, PAIRDIST_THREADS="1"))
    try:
        with open(os.path.join(work, "o", name + ".pairdist", "results.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def main():
    argv, options = shapes.split_pairdist_options(sys.argv[1:])
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("binary")
    ap.add_argument("out")
    ap.add_argument("seed", type=int)
    ap.add_argument("--background", type=float, nargs="+", default=[0.0], metavar="PCT")
    ap.add_argument("--aggregates", type=float, nargs=2, metavar=("F_MAX", "R_MEAN"))
    ap.add_argument("--log", action="store_true", help="q spaced logarithmically")
    ap.add_argument("--q-range", type=float, nargs=2, default=[0.006, 0.35])
    ap.add_argument("--points", type=int, default=150)
    ap.add_argument("--errors", type=float, nargs=2, default=[0.02, 0.2])
    a = ap.parse_args(argv)
    cases = make_cases(a)
    names = sorted(cases)
    with ThreadPoolExecutor(8) as pool:
        results = list(pool.map(lambda n: run(a.binary, a.out, n, options), names))
    print(f"{'curve':26s} {'Rg %':>7s} {'I(0) %':>7s} {'Dmax %':>7s} {'background':>11s} "
          f"{'true':>8s}  first warning")
    within = off = 0
    for name, r in zip(names, results):
        t = cases[name]
        if r is None:
            print(f"{name:26s} no result")
            continue
        p = r["parameters"]
        err = {k: 100.0 * (p[k]["value"] / t[key] - 1.0)
               for k, key in (("rg", "Rg_true"), ("i0", "I0_true"), ("dmax", "Dmax_true"))}
        back = p["background"]["value"] if isinstance(p["background"], dict) else p["background"]
        within += abs(err["rg"]) <= 2 and abs(err["i0"]) <= 3 and abs(err["dmax"]) <= 15
        off += abs(err["rg"]) > 10
        warning = r["warnings"][0][:70] if r["warnings"] else ""
        print(f"{name:26s} {err['rg']:+7.1f} {err['i0']:+7.1f} {err['dmax']:+7.1f} "
              f"{back if back is not None else float('nan'):11.4g} {t['background_true']:8.4f}  {warning}")
    print(f"\nwithin Rg 2 %, I(0) 3 %, Dmax 15 %: {within} of {len(names)}; Rg off by more than "
          f"10 %: {off}")


if __name__ == "__main__":
    main()
