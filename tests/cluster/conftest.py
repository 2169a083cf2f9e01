"""The paths of skyflag-batch and Dask on the real engines, started here: sshd, a one-node SLURM cluster, a
dask.distributed cluster. SKYFLAG_BINARY names the program (else build/skyflag), SKYFLAG_BUILD the build tree whose
python/ holds the package (else build/). Where an engine cannot start, its tests skip saying exactly why; with
SKYFLAG_CLUSTER_TESTS=required (as in CI) they fail instead."""

import csv
import os
import shutil
import subprocess
import sys
import time
from pathlib import Path

import pytest

sys.dont_write_bytecode = True  # leave no compiled files in the source tree
sys.path.insert(0, str(Path(__file__).parent))

from daemons import Daemons, Unavailable  # noqa: E402
from slurm_cluster import start_slurm  # noqa: E402
from ssh_hosts import start_ssh_hosts  # noqa: E402

SOURCE = Path(__file__).resolve().parents[2]
BUILD = Path(os.environ.get("SKYFLAG_BUILD") or SOURCE / "build").resolve()
SKYFLAG = Path(os.environ.get("SKYFLAG_BINARY") or BUILD / "skyflag").resolve()
sys.path.insert(0, str(BUILD / "python"))  # the package skyflag of the build tree
BATCH = SOURCE / "tools" / "skyflag-batch"
STATIONS = ("station01", "station02", "station03", "station04", "station05", "station06", "synthesized",
            "broken")  # the broken one names a data file that is missing: its run ends with 2


def engine_unavailable(why):
    """Skips the test, saying why the engine cannot run here; fails it where the engines are required."""
    if os.environ.get("SKYFLAG_CLUSTER_TESTS") == "required":
        pytest.fail(f"required, but it cannot run here: {why}")
    pytest.skip(why, allow_module_level=True)  # also where a module cannot import its engine


@pytest.fixture
def daemons(tmp_path):
    """The daemons of one test, stopped when it ends, also when it fails."""
    with Daemons(tmp_path / "daemons") as started:
        yield started


@pytest.fixture
def ssh_hosts(daemons, tmp_path):
    """Two hosts, north and south, each an sshd of its own on the loopback address."""
    try:
        return start_ssh_hosts(daemons, tmp_path / "ssh", ["north", "south"])
    except Unavailable as why:
        engine_unavailable(str(why))


@pytest.fixture
def slurm(daemons, tmp_path):
    """A one-node SLURM cluster whose node offers 4 CPUs: two tasks of the job-array script at once."""
    try:
        return start_slurm(daemons, tmp_path / "slurm", cpus=4)
    except Unavailable as why:
        engine_unavailable(str(why))


@pytest.fixture(scope="session")
def skyflag():
    if not os.access(SKYFLAG, os.X_OK):
        pytest.fail(f"no skyflag program at {SKYFLAG}: build it, or set SKYFLAG_BINARY")
    return SKYFLAG


def make_network(root, skyflag):
    """The working directories of STATIONS under root: copies of the bundled example day, three synthesized days,
    and a copy whose list names a missing data file."""
    directories = []
    for name in STATIONS:
        directory = root / name
        if name == "synthesized":
            subprocess.run([str(SOURCE / "bench" / "station-year"), str(directory), "3"], check=True)
        else:
            shutil.copytree(SOURCE / "examples" / "alamosa", directory)
        if name == "broken":
            (directory / "skyflag.dir").write_text("slv16999.dat\n")
        directories.append(directory)
    return directories


def wait_for(condition, what, seconds=300):
    deadline = time.monotonic() + seconds
    while not condition():
        assert time.monotonic() < deadline, f"{what}: not after {seconds} s"
        time.sleep(0.1)


def run_batch(*arguments, **options):
    return subprocess.run([str(BATCH), *map(str, arguments)], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, **options)


def files_of(directory):
    """Every file of a working directory but its skyflag.log: {relative path: bytes}."""
    return {str(path.relative_to(directory)): path.read_bytes()
            for path in sorted(directory.rglob("*")) if path.is_file() and path.name != "skyflag.log"}


def read_network(summary):
    with open(summary / "network.csv", newline="") as stream:
        return list(csv.reader(stream))


class Results:
    """What a batch left, with each directory named by its last part and the directories in the order of their
    names: the files of every directory, network.csv without its host column, failed.txt, and the host of every
    row."""

    def __init__(self, directories, summary):
        names = {str(directory): directory.name for directory in directories}
        self.files = {directory.name: files_of(directory) for directory in directories}
        header, *rows = read_network(summary)
        self.network = [header[:-1]] + sorted(([names[row[0]], *row[1:-1]] for row in rows), key=lambda row: row[0])
        self.hosts = {names[row[0]]: row[-1] for row in rows}
        failed = [line.split("\t") for line in (summary / "failed.txt").read_text().splitlines()]
        self.failed = sorted([names[directory], *rest] for directory, *rest in failed)

    def assert_same(self, other):
        assert self.files == other.files
        assert self.network == other.network
        assert self.failed == other.failed


@pytest.fixture(scope="session")
def local_batch(skyflag, tmp_path_factory):
    """The network run by skyflag-batch on the local cores: the results every engine must give."""
    root = tmp_path_factory.mktemp("local")
    directories = make_network(root, skyflag)
    result = run_batch("--skyflag", skyflag, "-o", root / "summary", *directories)
    assert result.returncode == 1, result.stderr  # the broken station
    local = Results(directories, root / "summary")
    assert set(local.hosts.values()) == {""}
    return local
