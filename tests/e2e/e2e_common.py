import os

import quillon_harness


def quillon():
    return os.path.join(os.environ["QUILLON_BIN_DIR"], "Quillon")


def harness(workstations=2):
    return quillon_harness.Harness(quillon(), workstations)
