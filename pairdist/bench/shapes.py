"""Simulated scattering curves of simple particles with known Rg, I(0) and Dmax, for the
benchmarks: the curves of a .truth.json (its noise-free curve and noise model) and curves
made here from form factors (sphere, prolate ellipsoid, cylinder, dimer of touching spheres)
with the same noise model, sd^2 = (I_true + 2B)/(k q/q_max), I = I_true + sd N(0,1), k and B
chosen so that the first point has 1 % relative error and the highest tenth of q a median
relative error of 15 %, as in the simulated curves of the data folder.

A case is a dict with q, I_true, k, B and the truth (Rg_true, I0_true, Dmax_true).
"""
import json
import math
import os
import random

ORIENTATIONS = 200  # midpoints in cos(angle) for the orientational averages
I0 = 0.2            # forward scattering of the made cases


def sphere_amplitude(x):
    if x < 1e-4:
        return 1.0 - x * x / 10.0
    return 3.0 * (math.sin(x) - x * math.cos(x)) / x ** 3


def bessel_j1(x):
    """J1(x) = (1/pi) * integral_0^pi cos(t - x sin t) dt (trapezoid, periodic integrand)."""
    n = 64
    total = 0.0
    for i in range(n):
        t = math.pi * (i + 0.5) / n
        total += math.cos(t - x * math.sin(t))
    return total / n


def sinc(x):
    return 1.0 - x * x / 6.0 if abs(x) < 1e-4 else math.sin(x) / x


def orientational_average(amplitude):
    total = 0.0
    for i in range(ORIENTATIONS):
        mu = (i + 0.5) / ORIENTATIONS
        total += amplitude(mu) ** 2
    return total / ORIENTATIONS


def form_factor(shape, p, q):
    """Normalised form factor P(q) (P(0) = 1)."""
    if shape == "sphere":
        return sphere_amplitude(q * p["radius"]) ** 2
    if shape == "ellipsoid":
        a, c = p["radius_equatorial"], p["radius_polar"]
        return orientational_average(
            lambda mu: sphere_amplitude(q * math.sqrt(a * a * (1 - mu * mu) + c * c * mu * mu)))
    if shape == "cylinder":
        rad, length = p["radius"], p["length"]

        def amplitude(mu):
            x = q * rad * math.sqrt(1.0 - mu * mu)
            cross = 1.0 if x < 1e-6 else 2.0 * bessel_j1(x) / x
            return cross * sinc(0.5 * q * length * mu)
        return orientational_average(amplitude)
    if shape == "dimer":  # two touching spheres, centres 2R apart
        rad = p["radius"]
        return sphere_amplitude(q * rad) ** 2 * 0.5 * (1.0 + sinc(2.0 * q * rad))
    raise ValueError(shape)


def truth_values(shape, p):
    if shape == "sphere":
        return 0.6 * p["radius"] ** 2, 2.0 * p["radius"]
    if shape == "ellipsoid":
        a, c = p["radius_equatorial"], p["radius_polar"]
        return (2 * a * a + c * c) / 5.0, 2.0 * max(a, c)
    if shape == "cylinder":
        rad, length = p["radius"], p["length"]
        return rad * rad / 2.0 + length * length / 12.0, math.hypot(length, 2 * rad)
    if shape == "dimer":
        rad = p["radius"]
        return 1.6 * rad * rad, 4.0 * rad
    raise ValueError(shape)


def noise_constants(q, i_true, first_error=0.01, tail_error=0.15):
    """k and B of the noise model: the first point's relative error first_error, the median
    relative error over the highest tenth of q tail_error."""
    q_max = max(q)
    top = [i for i in range(len(q)) if q[i] >= q[-1] - 0.1 * (q[-1] - q[0])]

    def k_of(b):
        sd1 = first_error * i_true[0]
        return (i_true[0] + 2 * b) / (sd1 * sd1 * q[0] / q_max)

    def tail(b):
        k = k_of(b)
        rel = sorted(math.sqrt((i_true[i] + 2 * b) / (k * q[i] / q_max)) / i_true[i] for i in top)
        return rel[len(rel) // 2]

    lo, hi = 0.0, i_true[0]
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        if tail(mid) < tail_error:
            lo = mid
        else:
            hi = mid
    b = 0.5 * (lo + hi)
    return k_of(b), b


def made_case(name, shape, params, q_min, q_max, n_points):
    q = [q_min + (q_max - q_min) * i / (n_points - 1) for i in range(n_points)]
    i_true = [I0 * form_factor(shape, params, qi) for qi in q]
    k, b = noise_constants(q, i_true)
    rg2, dmax = truth_values(shape, params)
    return {"name": name, "q": q, "I_true": i_true, "k": k, "B": b,
            "Rg_true": math.sqrt(rg2), "I0_true": I0, "Dmax_true": dmax}


# Cases made here, none of them a curve of the data folder: held-out shapes and sizes.
MADE = {
    "sphere_R25": ("sphere", {"radius": 25.0}, 0.012, 0.45, 150),
    "prolate_14_14_50": ("ellipsoid", {"radius_equatorial": 14.0, "radius_polar": 50.0},
                         0.007, 0.5, 200),
    "cylinder_R10_L180": ("cylinder", {"radius": 10.0, "length": 180.0}, 0.004, 0.45, 300),
    "dimer_R20": ("dimer", {"radius": 20.0}, 0.008, 0.4, 200),
}


def load_case(name, data_dir):
    """A made case by its name, or NAME.truth.json of data_dir."""
    if name in MADE:
        shape, params, q_min, q_max, n = MADE[name]
        return made_case(name, shape, params, q_min, q_max, n)
    truth = json.load(open(os.path.join(data_dir, name + ".truth.json")))
    return {"name": name, "q": truth["noise_free"]["q"], "I_true": truth["noise_free"]["I_true"],
            "k": truth["noise"]["k"], "B": truth["noise"]["B"], "Rg_true": truth["Rg_true"],
            "I0_true": truth["I0_true"], "Dmax_true": truth["Dmax_true"]}


def realisation(case, seed, noise=True):
    """One curve as 'q I sd' lines: a fresh noise realisation from seed, or (noise False)
    the noise-free intensities with the same standard deviations."""
    q_max = max(case["q"])
    rng = random.Random(seed)
    lines = []
    for qi, ii in zip(case["q"], case["I_true"]):
        sd = math.sqrt((ii + 2.0 * case["B"]) / (case["k"] * qi / q_max))
        value = ii + sd * rng.gauss(0.0, 1.0) if noise else ii
        lines.append(f"{qi:.7g} {value:.7e} {sd:.7e}\n")
    return "".join(lines)


def split_pairdist_options(argv):
    """The benchmark's own arguments and the pairdist options after "--"."""
    if "--" not in argv:
        return argv, []
    cut = argv.index("--")
    return argv[:cut], argv[cut + 1:]
