"""Runs one end-to-end test module in the namespace harness; exits 77 (skipped) when the
harness cannot run on this machine."""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "harness"))

import quillon_harness  # noqa: E402


def main():
    if len(sys.argv) < 3:
        print("usage: run_e2e.py <build bin dir> <test module> [test names...]")
        return 2
    os.environ["QUILLON_BIN_DIR"] = os.path.abspath(sys.argv[1])
    try:
        quillon_harness.require_root()
    except quillon_harness.HarnessUnavailable as why:
        print("SKIPPED: %s" % why)
        return 77
    sys.path.insert(0, HERE)
    module = __import__(sys.argv[2])
    loader = unittest.TestLoader()
    if len(sys.argv) > 3:
        suite = loader.loadTestsFromNames(sys.argv[3:], module)
    else:
        suite = loader.loadTestsFromModule(module)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
