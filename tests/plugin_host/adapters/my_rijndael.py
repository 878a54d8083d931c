"""The tests' stand-in for an author's Python implementation behind
examples/pipe/pipe_adapter.py: the tests' Python Rijndael, found through
PYTHONPATH (tests/plugin_host/peers)."""
from rijndael import Rijndael  # noqa: F401
