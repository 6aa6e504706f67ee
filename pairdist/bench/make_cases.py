#!/usr/bin/env python3
"""Writes simulated curves with known answers (NAME.dat beside NAME.truth.json, in the layout of
the developer data) for cases the developer data do not cover:

  sphere_R<R>_hs<eta>   homogeneous sphere of radius R times the Percus-Yevick hard-sphere
                        structure factor (effective radius R, volume fraction eta)
  sphere_R<R>           the same sphere without structure factor
  <NAME>_bg<pct>        a truth file's curve plus a flat background of pct % of its I(0)
  <NAME>_hs<eta>_R<R>   a truth file's particle (any shape) times the Percus-Yevick structure
                        factor of hard spheres of effective radius R at volume fraction eta

The noise model is the developer data's, sd^2 = (I_true + 2B)/(k q/q_max), with k and B chosen
so that the first point has 1 % relative error and the top tenth of the q range a median of
20 % (of the particle's signal), as there. The truth (Rg, Dmax, I(0), p(r)) is the single
particle's; `structure_factor.volfraction` and `background_true` hold the rest.

    python3 pairdist/bench/make_cases.py OUT_DIR [--sphere R:ETA ...] [--background FILE:PCT ...]
                                         [--structure FILE:ETA:R ...] [--seed N]

The examples in the note: --sphere 25:0.05 --sphere 30:0.10 --sphere 40:0.15 --sphere 30:0
--background DATA/dev_sphere_R30.truth.json:1
"""
import argparse
import json
import math
import os
import random


def sphere_amplitude(x):
    if x < 1e-6:
        return 1.0
    return 3.0 * (math.sin(x) - x * math.cos(x)) / x ** 3


def percus_yevick(q, radius, eta):
    """Hard-sphere structure factor of the Percus-Yevick closure."""
    if eta <= 0.0:
        return 1.0
    x = 2.0 * q * radius
    a = (1.0 + 2.0 * eta) ** 2 / (1.0 - eta) ** 4
    b = -6.0 * eta * (1.0 + 0.5 * eta) ** 2 / (1.0 - eta) ** 4
    g = 0.5 * eta * a
    if x < 1e-3:
        # small-x limit of G(x)/x
        gx = a / 3.0 + b / 4.0 + g / 6.0
    else:
        s, c = math.sin(x), math.cos(x)
        gfun = (a * (s - x * c) / x ** 2
                + b * (2.0 * x * s + (2.0 - x * x) * c - 2.0) / x ** 3
                + g * (-x ** 4 * c + 4.0 * ((3.0 * x * x - 6.0) * c + (x ** 3 - 6.0 * x) * s + 6.0))
                / x ** 5)
        gx = gfun / x
    return 1.0 / (1.0 + 24.0 * eta * gx)


def sphere_pr(radius, i0, points=101):
    """p(r) of a sphere normalised so that 4*pi*int p dr = I(0)."""
    d = 2.0 * radius
    r = [d * k / (points - 1) for k in range(points)]
    shape = [x * x * (1.0 - 0.75 * x / radius + x ** 3 / (16.0 * radius ** 3)) for x in r]
    dr = r[1] - r[0]
    area = dr * (sum(shape) - 0.5 * (shape[0] + shape[-1]))
    scale = i0 / (4.0 * math.pi * area)
    return r, [scale * s for s in shape]


def noise_constants(q, i_particle, i_observed):
    """k and B of sd^2 = (I + 2B)/(k q/q_max): 1 % at the first point, a median of 20 % of the
    particle's signal over the top tenth of the q range."""
    q_max = max(q)
    top = [k for k in range(len(q)) if q[k] >= q_max - 0.1 * (q_max - q[0])]

    def k_of(b):
        return (i_observed[0] + 2.0 * b) / ((0.01 * i_observed[0]) ** 2 * q[0] / q_max)

    def median_top(b):
        k = k_of(b)
        rel = sorted(math.sqrt((i_observed[j] + 2.0 * b) / (k * q[j] / q_max)) /
                     max(i_particle[j], 1e-300) for j in top)
        return rel[len(rel) // 2]

    lo, hi = 0.0, i_observed[0]
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if median_top(mid) < 0.2:
            lo = mid
        else:
            hi = mid
    b = 0.5 * (lo + hi)
    return k_of(b), b


def realisation(q, i_true, k, b, seed):
    rng = random.Random(seed)
    q_max = max(q)
    rows = []
    for qi, ii in zip(q, i_true):
        sd = math.sqrt((ii + 2.0 * b) / (k * qi / q_max))
        rows.append(f" {qi:.7f} {ii + sd * rng.gauss(0.0, 1.0):.6e} {sd:.6e}\n")
    return "".join(rows)


def write_case(out_dir, name, truth, seed):
    truth["case"] = name
    truth["data_file"] = name + ".dat"
    truth["noise"]["seed"] = seed
    with open(os.path.join(out_dir, name + ".truth.json"), "w") as f:
        json.dump(truth, f)
    nf = truth["noise_free"]
    with open(os.path.join(out_dir, name + ".dat"), "w") as f:
        f.write(realisation(nf["q"], nf["I_true"], truth["noise"]["k"], truth["noise"]["B"], seed))


def hard_sphere_case(radius, eta, n=250, q_min=0.006, q_max=0.45):
    i0 = 0.2816039878873793 * (radius / 35.0) ** 3  # the developer curve's contrast
    q = [q_min + (q_max - q_min) * k / (n - 1) for k in range(n)]
    p_q = [i0 * sphere_amplitude(qi * radius) ** 2 for qi in q]
    i_true = [pi * percus_yevick(qi, radius, eta) for qi, pi in zip(q, p_q)]
    k, b = noise_constants(q, p_q, i_true)
    r, p = sphere_pr(radius, i0)
    truth = {
        "set": "own", "shape": "sphere", "shape_parameters_angstrom": {"radius": radius},
        "Rg_true": math.sqrt(0.6) * radius, "Dmax_true": 2.0 * radius, "I0_true": i0,
        "background_true": 0.0, "q_min": q_min, "q_max": q_max, "n_points": n,
        "noise": {"model": "sd^2 = (I_true + 2*B) / (k * q/q_max)", "k": k, "B": b},
        "pr_true": {"r": r, "p": p}, "noise_free": {"q": q, "I_true": i_true},
    }
    if eta > 0.0:
        truth["structure_factor"] = {"model": "Percus-Yevick hard spheres, I = P(q)*S(q)",
                                     "radius_effective": radius, "volfraction": eta,
                                     "S0": percus_yevick(0.0, radius, eta)}
    return truth


def background_case(truth_path, percent):
    truth = json.load(open(truth_path))
    level = 0.01 * percent * truth["I0_true"]
    truth["noise_free"]["I_true"] = [i + level for i in truth["noise_free"]["I_true"]]
    truth["background_true"] = level
    return truth


def structure_case(truth_path, eta, radius):
    """The truth file's noise-free particle curve times S(q); noise as the developer data's."""
    truth = json.load(open(truth_path))
    nf = truth["noise_free"]
    q = nf["q"]
    p_q = nf["I_true"]
    i_true = [pi * percus_yevick(qi, radius, eta) for qi, pi in zip(q, p_q)]
    k, b = noise_constants(q, p_q, i_true)
    nf["I_true"] = i_true
    truth["noise"] = {"model": "sd^2 = (I_true + 2*B) / (k * q/q_max)", "k": k, "B": b}
    truth["structure_factor"] = {"model": "Percus-Yevick hard spheres, I = P(q)*S(q)",
                                 "radius_effective": radius, "volfraction": eta,
                                 "S0": percus_yevick(0.0, radius, eta)}
    return truth


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("--sphere", action="append", default=[], help="R:ETA")
    ap.add_argument("--background", action="append", default=[], help="TRUTH_FILE:PERCENT")
    ap.add_argument("--structure", action="append", default=[], help="TRUTH_FILE:ETA:RADIUS")
    ap.add_argument("--seed", type=int, default=4242)
    args = ap.parse_args()
    os.makedirs(args.out_dir, exist_ok=True)
    seed = args.seed
    for case in args.sphere:
        radius, eta = (float(v) for v in case.split(":"))
        name = f"sphere_R{radius:g}" + (f"_hs{eta:g}" if eta > 0.0 else "")
        write_case(args.out_dir, name, hard_sphere_case(radius, eta), seed)
        seed += 1
    for case in args.background:
        path, percent = case.rsplit(":", 1)
        base = os.path.basename(path).replace(".truth.json", "")
        name = f"{base}_bg{float(percent):g}"
        write_case(args.out_dir, name, background_case(path, float(percent)), seed)
        seed += 1
    for case in args.structure:
        path, eta, radius = case.rsplit(":", 2)
        base = os.path.basename(path).replace(".truth.json", "")
        name = f"{base}_hs{float(eta):g}_R{float(radius):g}"
        write_case(args.out_dir, name, structure_case(path, float(eta), float(radius)), seed)
        seed += 1


if __name__ == "__main__":
    main()
