import os
import sys

CLUSTER = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
CHECKOUT = os.path.abspath(os.path.join(CLUSTER, "..", ".."))
sys.path.insert(0, CLUSTER)


def build_program(name):
    """A program of the build the tests run against (TARVIN_BUILD, default build/)."""
    return os.path.join(os.environ.get("TARVIN_BUILD", os.path.join(CHECKOUT, "build")), name)
