"""skyflag-batch's refusals: wrong arguments (status 64) and a missing GNU parallel (status 69), each with a message
naming what is wrong, and nothing run; and the skyflag a batch started from the source tree runs."""

import os
import shutil
import subprocess
from pathlib import Path

import pytest
from test_batch import BATCH, run_batch

import skyflag


@pytest.fixture
def place(tmp_path):
    (tmp_path / "station").mkdir()
    (tmp_path / "station" / "skyflag.cnf").write_text("")  # a working directory, not skipped
    (tmp_path / "other").mkdir()
    (tmp_path / "resumable").mkdir()
    (tmp_path / "resumable" / "skyflag-batch.directories").write_text(f"{tmp_path / 'other'}\n")
    program = tmp_path / "skyflag"
    program.write_text("#!/bin/sh\ntouch ran\n")
    program.chmod(0o755)
    return tmp_path


@pytest.mark.parametrize("arguments, message", [
    ((), "no working directory given"),
    (("nowhere",), "not a directory: nowhere"),
    (("station", "./station"), "a working directory is given twice"),
    (("-j", "0", "station"), "not a whole number of at least 1: '0'"),
    (("-j", "two", "station"), "not a whole number of at least 1: 'two'"),
    (("--task", "station", "other"), "--task takes one WORKDIR and no other option than --skyflag"),
    (("--task", "--plots", "station"), "--task takes one WORKDIR"),
    (("--resume", "--summary-only", "station"), "not allowed with argument"),
    (("--resume", "-o", "station"), "no batch to resume in"),
    (("--resume", "-o", "resumable", "station"), "--resume needs the working directories of the batch it resumes"),
    (("--hosts", "no-such-file", "station"), "cannot read the host list no-such-file"),
    (("--ssh", "rsh", "station"), "--ssh needs --hosts"),
    (("--skyflag", "no-such-skyflag", "station"), "no skyflag to run at"),
    (("--plots", "--skyflag-plot", "./no-such-plot", "station"), "no skyflag-plot to run at"),
    (("--frobnicate", "station"), "unrecognized arguments: --frobnicate"),
])
def test_wrong_arguments_are_refused_with_status_64(place, arguments, message):
    if "--skyflag" not in arguments:
        arguments = ("--skyflag", "./skyflag", *arguments)
    result = run_batch(*arguments, cwd=place)
    assert result.returncode == 64
    assert message in result.stderr
    assert result.stderr.startswith("usage: skyflag-batch")
    assert not (place / "station" / "ran").exists() and not (place / "network.csv").exists()


def test_missing_gnu_parallel_is_named_with_status_69(place):
    result = run_batch("--skyflag", "./skyflag", "station", cwd=place, env=dict(os.environ, PATH=str(place / "other")))
    assert result.returncode == 69
    assert result.stderr == ("skyflag-batch: GNU parallel is not installed (Debian package: apt-get install "
                             "parallel)\n")
    assert not (place / "station" / "ran").exists()


def test_another_parallel_on_the_path_is_named_with_status_69(place):
    fake = place / "other" / "parallel"  # a program of the same name that understands none of the options
    fake.write_text("#!/bin/sh\necho 'usage: parallel [options] [command] -- [argument ...]' >&2\nexit 1\n")
    fake.chmod(0o755)
    result = run_batch("--skyflag", "./skyflag", "station", cwd=place,
                       env=dict(os.environ, PATH=f"{place / 'other'}:{os.environ['PATH']}"))
    assert result.returncode == 69
    assert result.stderr.endswith("skyflag-batch: the parallel on the PATH is not GNU parallel (Debian package: "
                                  "apt-get install parallel)\n")


def test_a_summary_folder_that_cannot_be_made_gives_status_2(place):
    (place / "file").write_text("")
    result = run_batch("--skyflag", "./skyflag", "-o", "file/summary", "station", cwd=place)
    assert result.returncode == 2
    assert result.stderr.startswith(f"skyflag-batch: cannot write the results in {place / 'file' / 'summary'}")


def test_run_from_the_source_tree_finds_the_skyflag_of_the_build_folder(tmp_path):
    """Started from a source tree, without --skyflag, the batch runs build/skyflag, not a skyflag on the PATH."""
    tools = tmp_path / "tree" / "tools"
    tools.mkdir(parents=True)
    shutil.copy(BATCH, tools / "skyflag-batch")
    shutil.copytree(Path(skyflag.__file__).parent, tmp_path / "tree" / "build" / "python" / "skyflag")
    program = tmp_path / "tree" / "build" / "skyflag"
    program.write_text("#!/bin/sh\ntouch ran-from-the-build-folder\n")
    program.chmod(0o755)
    station = tmp_path / "station"
    station.mkdir()
    (station / "skyflag.cnf").write_text("")
    env = {name: value for name, value in os.environ.items() if name not in ("PYTHONPATH", "SKYFLAG_BUILD")}
    env["PATH"] = "/usr/bin:/bin"
    subprocess.run([str(tools / "skyflag-batch"), "--task", str(station)], stdin=subprocess.DEVNULL,
                   capture_output=True, text=True, env=env)
    assert (station / "ran-from-the-build-folder").exists()
