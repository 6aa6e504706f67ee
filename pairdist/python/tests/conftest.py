"""Shared fixtures of the Python module's tests: the bundled example curve, the program of
the same build, and keywords for short analyses (20 p(r) points, 6 extra solutions)."""
import os

import numpy as np
import pytest

EXAMPLES = os.environ.get("PAIRDIST_EXAMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "examples"))
TEST_DATA = os.environ.get("PAIRDIST_TEST_DATA", os.path.join(os.path.dirname(__file__), "..", "..", "tests", "data"))
EXAMPLE_CURVE = os.path.join(EXAMPLES, "dev_sphere_R30.dat")
SHORT = {"points": 20, "extra": 6}


@pytest.fixture
def sphere():
    """q, I, sd of the bundled sphere curve, read without the module."""
    q, i, sd = np.loadtxt(EXAMPLE_CURVE, skiprows=2, unpack=True)
    return q, i, sd


@pytest.fixture
def binary():
    path = os.environ.get("PAIRDIST_BINARY")
    if not path:
        pytest.skip("PAIRDIST_BINARY is not set (ctest sets it)")
    return path
