"""Shared fixtures: the small record and summary files in fixtures/, and a real run of the bundled example."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

sys.dont_write_bytecode = True  # leave no compiled files in the source tree
TOOLS = Path(__file__).resolve().parents[1]
ROOT = TOOLS.parent
FIXTURES = Path(__file__).resolve().parent / "fixtures"
sys.path.insert(0, str(TOOLS))


def skyflag_binary():
    return Path(os.environ.get("SKYFLAG_BINARY") or ROOT / "build" / "skyflag")


@pytest.fixture(scope="session")
def example_run(tmp_path_factory):
    """A working directory holding the outputs of skyflag run on a copy of examples/alamosa."""
    binary = skyflag_binary()
    if not os.access(binary, os.X_OK):
        pytest.skip(f"no skyflag binary at {binary} (build it, or set SKYFLAG_BINARY)")
    work = tmp_path_factory.mktemp("alamosa")
    shutil.copytree(ROOT / "examples" / "alamosa", work, dirs_exist_ok=True)
    subprocess.run([str(binary)], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
    return work


def run_plot_tool(*arguments, cwd):
    """tools/skyflag-plot run as a command, through its own #! line."""
    return subprocess.run([str(TOOLS / "skyflag-plot"), *map(str, arguments)], cwd=cwd, capture_output=True,
                          text=True)


@pytest.fixture(scope="session")
def generated_station():
    """A maker of working directories holding the outputs of skyflag run on synthesized one-minute records from 1
    January 2016 on: generated_station(folder, days)."""
    binary = skyflag_binary()
    if not os.access(binary, os.X_OK):
        pytest.skip(f"no skyflag binary at {binary} (build it, or set SKYFLAG_BINARY)")

    def make(work, days):
        subprocess.run([str(ROOT / "bench" / "station-year"), str(work), str(days)], check=True)
        subprocess.run([str(binary)], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        return work
    return make


@pytest.fixture(scope="session")
def generated_month(tmp_path_factory, generated_station):
    """A working directory holding the outputs of skyflag run on a synthesized January of one-minute records."""
    return generated_station(tmp_path_factory.mktemp("station") / "station", 31)
