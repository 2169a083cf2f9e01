"""The skyflag program run end to end beside the Python package: SKYFLAG_BINARY names the program (CTest sets
it), else build/skyflag of the source tree."""

import os
import pathlib
import subprocess

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def skyflag_binary():
    binary = pathlib.Path(os.environ.get("SKYFLAG_BINARY", SOURCE / "build" / "skyflag")).resolve()
    if not binary.exists():
        pytest.fail(f"no skyflag program at {binary}: build it, or set SKYFLAG_BINARY")
    return binary


@pytest.fixture
def run_skyflag(skyflag_binary):
    """Runs the program in a working directory (its skyflag.cnf and skyflag.dir in place); fails on a non-zero
    exit."""
    def run(workdir):
        done = subprocess.run([str(skyflag_binary)], cwd=workdir, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=300)
        assert done.returncode == 0, done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    return run
