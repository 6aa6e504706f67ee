"""pairdist.read_curve reads curve files as the command line does: every format, the
column and unit choices, the entries of a file of several curves, and the readers' errors."""
import os

import numpy as np
import pytest

import pairdist
from conftest import EXAMPLE_CURVE, TEST_DATA

READERS = os.path.join(TEST_DATA, "readers")


def test_the_bundled_example_reads_as_its_columns(sphere):
    q, i, sd = pairdist.read_curve(EXAMPLE_CURVE)
    for got, expected in zip((q, i, sd), sphere):
        assert isinstance(got, np.ndarray) and got.dtype == np.float64
        np.testing.assert_array_equal(got, expected)


@pytest.mark.parametrize("name, keywords", [
    ("sphere.txt", {}),
    ("sphere.pdh", {}),
    ("sphere.ABS", {}),
    ("sphere_semicolon.csv", {}),
    ("sphere_nm.dat", {"columns": "q,dq,I,sd", "q_unit": "nm"}),
    ("sphere.xml", {}),
    ("sphere.xml", {"entry": "sphere_nm"}),
])
def test_every_format_gives_q_in_inverse_angstrom(name, keywords):
    q, i, sd = pairdist.read_curve(os.path.join(READERS, name), **keywords)
    assert q[0] == pytest.approx(0.01, rel=1e-6)
    assert i[0] == pytest.approx(0.1740229, rel=1e-6)
    assert sd[0] == pytest.approx(1.741691e-3, rel=1e-6)
    assert len(q) == len(i) == len(sd) > 10


def test_a_file_of_several_curves_lists_its_entries():
    path = os.path.join(READERS, "sphere.xml")
    assert pairdist.curve_entries(path) == ["sphere_A", "sphere_nm"]
    with pytest.raises(ValueError, match=r"no entry \"other\" \(entries: sphere_A, sphere_nm\)"):
        pairdist.read_curve(path, entry="other")


@pytest.mark.parametrize("text, keywords, message", [
    (None, {}, "cannot be opened"),
    (" 0.01 1.0 0.1\n 0.02 0.9 -0.1\n", {}, "line 2: the standard deviation is not positive (drop_bad_rows=True drops such rows)"),
    (" 0.01 1.0 0.1\n", {"columns": "1,2"}, "columns=\"1,2\""),
    (" 0.01 1.0 0.1\n", {"q_unit": "inch"}, "q_unit: expected"),
], ids=["missing file", "bad row", "bad columns", "bad unit"])
def test_reader_errors_are_value_errors_with_the_readers_message(tmp_path, text, keywords, message):
    path = tmp_path / "curve.dat"
    if text is not None:
        path.write_text(text)
    with pytest.raises(ValueError) as raised:
        pairdist.read_curve(str(path), **keywords)
    assert message in str(raised.value)
    if text is None or "line" in message:
        assert str(path) in str(raised.value)


def test_a_curve_read_goes_on_to_the_analysis():
    result = pairdist.analyse(*pairdist.read_curve(EXAMPLE_CURVE), points=20, extra=6)
    assert result.status == "ok" and 20 < result.rg < 27
