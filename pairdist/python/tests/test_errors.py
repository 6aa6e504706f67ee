"""Bad arrays and bad keywords raise ValueError (TypeError for a value of the wrong type)
with a message that says what is wrong, before any analysis runs."""
import numpy as np
import pytest

import pairdist
from conftest import SHORT


def spoiled(sphere, change):
    q, i, sd = (a.copy() for a in sphere)
    return change(q, i, sd)


def set_at(array, index, value):
    array[index] = value
    return array


ARRAY_CASES = [
    ("length mismatch", lambda q, i, sd: (q, i[:-1], sd), "differ in length"),
    ("sd zero", lambda q, i, sd: (q, i, set_at(sd, 7, 0.0)), "point 7 (from 0): the standard deviation is not positive"),
    ("sd negative", lambda q, i, sd: (q, i, set_at(sd, 3, -1e-3)), "standard deviation is not positive"),
    ("NaN intensity", lambda q, i, sd: (q, set_at(i, 5, np.nan), sd), "point 5 (from 0): I is not a finite number"),
    ("infinite q", lambda q, i, sd: (set_at(q, 2, np.inf), i, sd), "q is not a finite number"),
    ("negative q", lambda q, i, sd: (set_at(q, 0, -0.01), i, sd), "q is not positive"),
    ("four points", lambda q, i, sd: (q[:4], i[:4], sd[:4]), "4 distinct q values"),
    ("empty", lambda q, i, sd: (q[:0], i[:0], sd[:0]), "no data points"),
    ("two dimensions", lambda q, i, sd: (np.stack([q, q]), i, sd), "one-dimensional"),
    ("not numbers", lambda q, i, sd: (["a"] * len(q), i, sd), "q:"),
]


@pytest.mark.parametrize("change, message", [c[1:] for c in ARRAY_CASES],
                         ids=[c[0] for c in ARRAY_CASES])
def test_bad_arrays_raise_value_error(sphere, change, message):
    with pytest.raises(ValueError) as raised:
        pairdist.analyse(*spoiled(sphere, change), **SHORT)
    assert message in str(raised.value)


def test_a_bad_point_names_the_keyword_that_drops_it(sphere):
    q, i, sd = spoiled(sphere, lambda q, i, sd: (q, set_at(i, 5, np.nan), sd))
    with pytest.raises(ValueError, match="drop_bad_rows=True"):
        pairdist.analyse(q, i, sd, **SHORT)
    result = pairdist.analyse(q, i, sd, drop_bad_rows=True, **SHORT)
    assert result.status == "ok"
    assert any("dropped 1 bad row" in note for note in result.notes)


def test_sequences_and_unsorted_points_are_taken_as_the_readers_take_them(sphere):
    q, i, sd = sphere
    order = np.random.default_rng(3).permutation(len(q))
    shuffled = pairdist.analyse(list(q[order]), list(i[order]), tuple(sd[order]), **SHORT)
    in_order = pairdist.analyse(q, i, sd, **SHORT)
    assert shuffled.to_dict()["parameters"] == in_order.to_dict()["parameters"]


KEYWORD_CASES = [
    ({"transform": "X"}, ValueError, "transform: expected one of D, B, C, S, N, K, M, Q"),
    ({"fit_ratio": "EM"}, ValueError, "fit_ratio"),
    ({"volume_fraction": 1.5}, ValueError, "volume_fraction: expected \"auto\" or a number 0 ... 1"),
    ({"volume_fraction": "some"}, TypeError, "volume_fraction: expected a number"),
    ({"qmax": float("nan")}, ValueError, "qmax: the value is not a number (NaN)"),
    ({"qmin": 1e39}, ValueError, "qmin: the value is beyond the range of single precision"),
    ({"dmax": -10}, ValueError, "dmax: the diameter must be positive"),
    ({"dmax": "=abc"}, ValueError, "dmax: expected a number, or =number to fix it"),
    ({"log_alpha": float("inf")}, ValueError, "log_alpha: the value is infinite"),
    ({"axial_ratio": 0}, ValueError, "axial_ratio must be positive"),
    ({"classic": True, "qmin": "auto"}, ValueError, "qmin auto needs the default mode; drop classic=True"),
    ({"classic": True, "volume_fraction": "auto"}, ValueError, "volume_fraction auto needs the default mode"),
    ({"threads": 0}, ValueError, "threads: expected 1 ... 1024"),
    ({"points": 2.5}, TypeError, "points: expected an integer"),
    ({"background": "yes"}, TypeError, "background: expected True, False or None"),
]


@pytest.mark.parametrize("keywords, error, message", KEYWORD_CASES,
                         ids=[", ".join(f"{k}={v}" for k, v in c[0].items()) for c in KEYWORD_CASES])
def test_bad_keywords_are_refused_as_the_command_line_refuses_them(sphere, keywords, error, message):
    with pytest.raises(error) as raised:
        pairdist.analyse(*sphere, **{**SHORT, **keywords})
    assert message in str(raised.value)
