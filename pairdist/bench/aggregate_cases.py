#!/usr/bin/env python3
"""Fresh realisations of simulated curves with large aggregates, for the data-range benchmark.

usage: aggregate_cases.py DATA_DIR OUT_DIR [SEED [F_MIN F_MAX R_MIN R_MAX]]

For each clean curve of DATA_DIR (its .truth.json: noise-free I(q), shape, noise model) a few
cases get a mass fraction f (F_MIN ... F_MAX, default 0.1 ... 3 %) of the particle in homogeneous spheres of radius
R_agg (R_MIN ... R_MAX, default 100 ... 300 Angstrom) of the same contrast; curves that already carry aggregates get
fresh noise only. The noise model is the truth file's: sd^2 = (I + 2B)/(k q/q_max). Writes
OUT_DIR/NAME.dat (q I sd) and OUT_DIR/cases.json with the single particle's true Rg, I(0),
Dmax. Pure Python (no numpy)."""
import json, math, os, random, sys


def sphere_amplitude(x):
    if x < 1e-6:
        return 1.0
    return 3.0 * (math.sin(x) - x * math.cos(x)) / x ** 3


def particle_volume(truth):
    p = truth.get("shape_parameters_angstrom", {})
    shape = truth.get("shape", "")
    if shape == "sphere":
        return 4.0 / 3.0 * math.pi * p["radius"] ** 3
    if shape.startswith("prolate") or shape.startswith("ellipsoid") or "semi_axes" in p:
        a = p.get("semi_axes") or [p.get("radius_equatorial"), p.get("radius_equatorial"),
                                    p.get("radius_polar")]
        return 4.0 / 3.0 * math.pi * a[0] * a[1] * a[2]
    if shape == "cylinder":
        return math.pi * p["radius"] ** 2 * p["length"]
    raise ValueError("unknown shape %s %s" % (shape, p))


def noisy(q, i_true, noise, rng):
    k, b = noise["k"], noise["B"]
    q_max = q[-1]
    rows = []
    for qq, ii in zip(q, i_true):
        sd = math.sqrt((ii + 2.0 * b) / (k * qq / q_max))
        rows.append((qq, ii + sd * rng.gauss(0.0, 1.0), sd))
    return rows


def protein_like_cases(out_dir, rng):
    """An oblate spheroid of semi-axes 51, 51, 15.6 Angstrom (Rg 33.0, Dmax 102), I(0) 0.2,
    q 0.01 ... 0.30 in 150 points, noise as the sphere R30 curve's, clean and with 1 % of its
    mass in aggregates of radius 150 and 2 % of radius 250."""
    a, c, i0 = 51.0, 15.6, 0.2
    q = [0.01 + k * (0.30 - 0.01) / 149 for k in range(150)]
    nodes = 64  # midpoint rule over mu = cos(angle to the symmetry axis)

    def form(qq):
        total = 0.0
        for n in range(nodes):
            mu = (n + 0.5) / nodes
            total += sphere_amplitude(qq * math.sqrt(a * a * (1 - mu * mu) + c * c * mu * mu)) ** 2
        return total / nodes

    noise = {"k": 1.5e6, "B": 3e-5}
    base = [i0 * form(qq) for qq in q]
    volume = 4.0 / 3.0 * math.pi * a * a * c
    cases = []
    for f, r_agg in [(None, None), (0.01, 150.0), (0.02, 250.0)]:
        i_true = list(base)
        label = "protein_like_oblate_clean"
        if f is not None:
            i0_agg = i0 / (1.0 - f) * f * (4.0 / 3.0 * math.pi * r_agg ** 3) / volume
            i_true = [ii + i0_agg * sphere_amplitude(qq * r_agg) ** 2 for qq, ii in zip(q, i_true)]
            label = "protein_like_oblate_agg%.0fpct_R%d" % (100 * f, r_agg)
        with open(os.path.join(out_dir, label + ".dat"), "w") as out:
            for row in noisy(q, i_true, noise, rng):
                out.write("%.7g %.7g %.7g\n" % row)
        cases.append({"name": label, "Rg": math.sqrt((2 * a * a + c * c) / 5), "I0": i0,
                      "Dmax": 2 * a, "aggregated": f is not None})
    return cases


def main():
    data_dir, out_dir = sys.argv[1], sys.argv[2]
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 2412)
    f_min, f_max, r_min, r_max = (float(v) for v in sys.argv[4:8]) if len(sys.argv) > 7 \
        else (0.001, 0.03, 100.0, 300.0)
    os.makedirs(out_dir, exist_ok=True)
    cases = []
    for name in sorted(os.listdir(data_dir)):
        if not name.endswith(".truth.json") or "hardsphere" in name:
            continue
        truth = json.load(open(os.path.join(data_dir, name)))
        q = truth["noise_free"]["q"]
        i_base = truth["noise_free"]["I_true"]
        stem = name[: -len(".truth.json")]
        plans = []
        if "aggregate" in truth:
            plans = [(None, None, r) for r in range(2)]
        else:
            plans = [(None, None, 0)]
            for r in range(2):
                plans.append((rng.uniform(f_min, f_max), rng.uniform(r_min, r_max), r))
        for f, r_agg, rep in plans:
            i_true = list(i_base)
            label = "%s_fresh%d" % (stem, rep)
            if f is not None:
                i0_agg = truth["I0_true"] / (1.0 - f) * f * (4.0 / 3.0 * math.pi * r_agg ** 3) \
                    / particle_volume(truth)
                i_true = [ii + i0_agg * sphere_amplitude(qq * r_agg) ** 2 for qq, ii in zip(q, i_true)]
                label = "%s_agg%.1fpct_R%d_%d" % (stem, 100 * f, r_agg, rep)
            rows = noisy(q, i_true, truth["noise"], rng)
            with open(os.path.join(out_dir, label + ".dat"), "w") as out:
                for row in rows:
                    out.write("%.7g %.7g %.7g\n" % row)
            cases.append({"name": label, "Rg": truth["Rg_true"], "I0": truth["I0_true"],
                          "Dmax": truth["Dmax_true"], "aggregated": f is not None or "aggregate" in truth})
    cases += protein_like_cases(out_dir, rng)
    json.dump(cases, open(os.path.join(out_dir, "cases.json"), "w"), indent=1)


if __name__ == "__main__":
    main()
