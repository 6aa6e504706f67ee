"""pairdist.analyse against the command line on the same curve, analyses on four threads
against the same analyses one after the other, and a stop of the analysis as the status."""
import concurrent.futures
import glob
import json
import math
import os
import subprocess
import sys

import numpy as np
import pytest

import pairdist
from conftest import EXAMPLE_CURVE, SHORT

REL = 1e-4


def command_line_results(binary, curve, out, *options):
    subprocess.run([binary, curve, "--no-figures", "--out", str(out), *options],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    (path,) = glob.glob(os.path.join(str(out), "*.pairdist", "results.json"))
    with open(path) as f:
        return json.load(f)


@pytest.mark.parametrize("keywords, options", [
    ({}, []),
    ({"dmax": "=65", "background": True}, ["--dmax", "=65", "--background"]),
    ({"classic": True, "volume_fraction": 0}, ["--classic", "--volume-fraction", "0"]),
], ids=["default", "fixed dmax with background", "classic"])
def test_values_are_those_of_the_command_line(binary, tmp_path, sphere, keywords, options):
    expected = command_line_results(binary, EXAMPLE_CURVE, tmp_path, "--points", "20",
                                    "--extra", "6", *options)
    result = pairdist.analyse(*sphere, **SHORT, **keywords)
    assert result.status == expected["status"] == "ok"
    parameters = expected["parameters"]
    for name in ("rg", "i0", "dmax"):
        assert getattr(result, name) == pytest.approx(parameters[name]["value"], rel=REL)
        assert getattr(result, name + "_sd") == pytest.approx(parameters[name]["spread"], rel=REL)
    assert result.chi2 == pytest.approx(parameters["chi2_per_point"]["value"], rel=REL)
    np.testing.assert_allclose(result.r, expected["pr"]["r"], rtol=REL)
    np.testing.assert_allclose(result.p, expected["pr"]["p"], rtol=REL)
    np.testing.assert_allclose(result.I_fit, expected["fit"]["smeared"], rtol=REL)
    assert result.guinier == expected.get("guinier")

    # to_dict() is results.json but for where the curve came from and how long it took.
    document = result.to_dict()
    assert list(document) == list(expected)
    for key in ("status", "message", "parameters", "interparticle", "pr", "fit", "data_used",
                "warnings"):
        assert_close(document[key], expected[key], key)
    assert document["answers"]["answers_file"][1:] == expected["answers"]["answers_file"][1:]


def assert_close(got, expected, where):
    """Equal documents, numbers to REL."""
    if isinstance(expected, dict):
        assert list(got) == list(expected), where
        for key in expected:
            assert_close(got[key], expected[key], f"{where}.{key}")
    elif isinstance(expected, list):
        assert len(got) == len(expected), where
        for k, (a, b) in enumerate(zip(got, expected)):
            assert_close(a, b, f"{where}[{k}]")
    elif isinstance(expected, float) and not isinstance(got, bool):
        assert got == pytest.approx(expected, rel=REL), where
    else:
        assert got == expected, where


def test_values_follow_keywords(sphere):
    # Keywords reach the analysis: a fixed diameter stays (to the solver's precision), and
    # p(r) is drawn on steps of dmax / points.
    fixed = pairdist.analyse(*sphere, dmax=70, dmax_fixed=True, points=25, extra=6)
    assert fixed.status == "ok"
    assert fixed.dmax == pytest.approx(70, rel=2e-3)
    assert fixed.r[1] - fixed.r[0] == pytest.approx(70 / 25, rel=1e-5)
    assert fixed.to_dict()["answers"]["dmax"] == {"value": 70, "fixed": True}
    assert math.isfinite(fixed.rg) and 20 < fixed.rg < 27


def numbers_of(result):
    document = result.to_dict()
    document.pop("wall_time_s")
    return document


def test_four_threads_give_the_numbers_of_one_after_the_other(sphere):
    q, i, sd = sphere
    # Eight different curves (scaled intensities, shorter q-ranges), so that results mixed
    # up between threads show.
    cases = [(q, i * (1 + k), sd * (1 + k), 0.25 + 0.02 * k) for k in range(8)]
    one_by_one = [numbers_of(pairdist.analyse(a, b, c, qmax=m, **SHORT)) for a, b, c, m in cases]
    with concurrent.futures.ThreadPoolExecutor(4) as pool:
        futures = [pool.submit(pairdist.analyse, a, b, c, qmax=m, **SHORT) for a, b, c, m in cases]
        at_once = [numbers_of(f.result()) for f in futures]
    assert all(d["status"] == "ok" for d in one_by_one)
    assert len({d["parameters"]["i0"]["value"] for d in one_by_one}) == 8
    assert at_once == one_by_one


def test_the_first_calls_of_a_fresh_interpreter_may_come_from_several_threads(tmp_path):
    # The module's first use of numpy happens on four threads at once.
    script = tmp_path / "first_calls.py"
    script.write_text(f"""
import concurrent.futures, pairdist
def first(k):
    q, i, sd = pairdist.read_curve({EXAMPLE_CURVE!r})
    return pairdist.analyse(q, i * (1 + k), sd * (1 + k), points=20, extra=6).status
with concurrent.futures.ThreadPoolExecutor(4) as pool:
    print(" ".join(pool.map(first, range(8))))
""")
    done = subprocess.run([sys.executable, str(script)], capture_output=True, text=True,
                          timeout=300)
    assert done.returncode == 0, done.stderr
    assert done.stdout.split() == ["ok"] * 8


def test_the_interpreter_runs_on_during_an_analysis(sphere):
    # A sum of some 50 ms in this thread while another analyses for most of a second: with
    # the GIL released the sum is done first; with the GIL held it could only go on once
    # the analysis had ended.
    with concurrent.futures.ThreadPoolExecutor(1) as pool:
        future = pool.submit(pairdist.analyse, *sphere, points=40, extra=20)
        total = sum(range(1000000))
        analysis_ended_first = future.done()
        assert future.result().status == "ok"
    assert total == 999999 * 1000000 // 2
    assert not analysis_ended_first


@pytest.mark.parametrize("keywords, status, message", [
    ({"transform": "M", "volume_fraction": 0.1}, "error3", "ellipsoid prior"),
    ({"volume_fraction": 0.5}, "not meaningful", "interparticle model"),
    ({"qmax": 0.02}, "not meaningful", "distinct q values"),
], ids=["ellipsoid prior with a volume fraction", "volume fraction beyond the model",
        "q-range of too few points"])
def test_a_stop_comes_back_as_the_status(sphere, keywords, status, message):
    result = pairdist.analyse(*sphere, **SHORT, **keywords)
    assert result.status == status
    assert message in result.message
    assert math.isnan(result.rg) and len(result.r) == 0 and len(result.I_fit) == 0
    document = result.to_dict()
    assert document["status"] == status and "pr" not in document
