"""The skyflag program run end to end beside the Python package and its commands: SKYFLAG_BINARY names the program
(CTest sets it), else build/skyflag of the source tree. The commands' tests (plot/, batch/, fit/) share the
fixture files of plot/fixtures/, a real run of the bundled example and synthesized stations."""

import os
import pathlib
import shutil
import subprocess
import sys

import pytest

sys.dont_write_bytecode = True  # leave no compiled files in the source tree
SOURCE = pathlib.Path(__file__).resolve().parents[2]
TOOLS = SOURCE / "tools"  # the commands' launchers
FIXTURES = SOURCE / "python" / "tests" / "plot" / "fixtures"


def moved_records(path, moments):
    """A short record file at path of the fixture's first record at each (date, time), in the order given."""
    header, record = (FIXTURES / "short-extras.qdat").read_text().splitlines()[:2]
    path.write_text("\n".join([header] + [f"{date:8d}{time:8d}{record[16:]}" for date, time in moments]) + "\n")
    return path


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


def skyflag_program():
    return pathlib.Path(os.environ.get("SKYFLAG_BINARY") or SOURCE / "build" / "skyflag")


@pytest.fixture(scope="session")
def example_run(tmp_path_factory):
    """A working directory holding the outputs of skyflag run on a copy of examples/alamosa."""
    binary = skyflag_program()
    if not os.access(binary, os.X_OK):
        pytest.skip(f"no skyflag binary at {binary} (build it, or set SKYFLAG_BINARY)")
    work = tmp_path_factory.mktemp("alamosa")
    shutil.copytree(SOURCE / "examples" / "alamosa", work, dirs_exist_ok=True)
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
    binary = skyflag_program()
    if not os.access(binary, os.X_OK):
        pytest.skip(f"no skyflag binary at {binary} (build it, or set SKYFLAG_BINARY)")

    def make(work, days):
        subprocess.run([str(SOURCE / "bench" / "station-year"), str(work), str(days)], check=True)
        subprocess.run([str(binary)], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, check=True)
        return work
    return make


@pytest.fixture(scope="session")
def generated_month(tmp_path_factory, generated_station):
    """A working directory holding the outputs of skyflag run on a synthesized January of one-minute records."""
    return generated_station(tmp_path_factory.mktemp("station") / "station", 31)
