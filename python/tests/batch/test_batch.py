"""skyflag-batch end to end: the real skyflag and the real GNU parallel over working directories made from the
bundled example, compared with a single run of skyflag on the example."""

import csv
import os
import shutil
import signal
import subprocess
import time
from pathlib import Path

import pytest
from conftest import SOURCE, TOOLS, skyflag_program

BATCH = TOOLS / "skyflag-batch"
OK_LOG_END = "---- standard error ----\n---- exit status 0 ----\n"
BROKEN, MISSING = 7, 12  # the stations with a cut configuration and with a missing data file


def run_batch(*arguments, env=None, cwd=None):
    return subprocess.run([str(BATCH), *map(str, arguments)], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, env=env, cwd=cwd)


@pytest.fixture(scope="module")
def skyflag():
    binary = skyflag_program()
    if not os.access(binary, os.X_OK):
        pytest.skip(f"no skyflag binary at {binary} (build it, or set SKYFLAG_BINARY)")
    return binary.resolve()


@pytest.fixture(scope="module")
def single_run(skyflag, tmp_path_factory):
    """The example run once by hand: its files (the inputs included) and its console output."""
    work = tmp_path_factory.mktemp("single")
    shutil.copytree(SOURCE / "examples" / "alamosa", work, dirs_exist_ok=True)
    console = subprocess.run([str(skyflag)], cwd=work, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                             check=True).stdout
    return files_of(work), console


def files_of(directory):
    return {str(path.relative_to(directory)): path.read_bytes()
            for path in sorted(directory.rglob("*")) if path.is_file() and path.name != "skyflag.log"}


def station(root, number):
    """The path of a station's working directory; one name holds a blank and a quote, as real names may."""
    return root / (f"o'station {number:02d}" if number == 3 else f"station {number:02d}")


def make_stations(root, count):
    for number in range(1, count + 1):
        shutil.copytree(SOURCE / "examples" / "alamosa", station(root, number))
    return [station(root, number) for number in range(1, count + 1)]


def break_stations(root):
    configuration = station(root, BROKEN) / "skyflag.cnf"
    configuration.write_text("".join(configuration.read_text().splitlines(keepends=True)[:5]))
    (station(root, MISSING) / "skyflag.dir").write_text("slv16999.dat\n")


def assert_complete(directory, single_run):
    files, console = single_run
    assert files_of(directory) == files
    assert (directory / "skyflag.log").read_text() == console + OK_LOG_END


def read_network(folder):
    with open(folder / "network.csv", newline="") as stream:
        return list(csv.reader(stream))


def summary_fields(files):
    """The header names and the fields of the single data row of a single run's skyflag.asc."""
    header, row = files["skyflag.asc"].decode().splitlines()
    return header.split(), [row[:8].strip()] + [row[8 + 6 * i:14 + 6 * i].strip() for i in range(67)]


@pytest.fixture(scope="module")
def network(skyflag, tmp_path_factory):
    root = tmp_path_factory.mktemp("network")
    directories = make_stations(root, 20)
    break_stations(root)
    result = run_batch("-j", 2, "--skyflag", skyflag, "-o", root / "summary", *directories)
    return root, directories, result


def test_batch_reports_exactly_the_two_broken_stations(network):
    root, _, result = network
    assert result.returncode == 1, result.stderr
    assert (root / "summary" / "failed.txt").read_text() == (
        f"{station(root, BROKEN)}\texit 2\tskyflag: error 8 (unexpected end of file) in skyflag.cnf, after line 5 "
        "(entry 6, numrel); the echo log SkyFlag.cnfread shows the entries read before it\n"
        f"{station(root, MISSING)}\texit 2\tskyflag: error 1 (cannot open file) in data/slv16999.dat\n")
    assert "18 of 20 directories ended with 0" in result.stdout
    log = (station(root, MISSING) / "skyflag.log").read_text()
    assert log.endswith("---- standard error ----\nskyflag: error 1 (cannot open file) in data/slv16999.dat\n"
                        "---- exit status 2 ----\n")


def test_other_stations_are_identical_to_a_single_run(network, single_run):
    root, directories, _ = network
    for directory in directories:
        if directory not in (station(root, BROKEN), station(root, MISSING)):
            assert_complete(directory, single_run)


def test_network_csv_holds_a_row_per_station_with_its_counters_and_status(network, single_run):
    root, directories, _ = network
    names, fields = summary_fields(single_run[0])
    rows = read_network(root / "summary")
    assert rows[0] == ["directory", *names, "exit_status", "host"]
    failed = [""] * 68 + ["2", ""]
    assert rows[1:] == [[str(directory), *(failed if directory in (station(root, BROKEN), station(root, MISSING))
                                           else fields + ["0", ""])] for directory in directories]


def test_a_folder_without_configuration_is_skipped_with_a_message(skyflag, single_run, tmp_path):
    directories = make_stations(tmp_path, 2)
    summary = tmp_path / "summary"
    summary.mkdir()
    (summary / "notes.txt").write_text("mine\n")
    result = run_batch("--skyflag", skyflag, "-o", summary, *directories, summary)  # the summary folder, as `*/` gives it
    assert result.returncode == 0, result.stderr
    assert result.stderr == f"skyflag-batch: skipped {summary}: it holds no skyflag.cnf, so it is no working directory\n"
    assert sorted(path.name for path in summary.iterdir()) == [
        "failed.txt", "network.csv", "notes.txt", "skyflag-batch.directories", "skyflag-batch.joblog"]
    assert [row[0] for row in read_network(summary)[1:]] == list(map(str, directories))
    for directory in directories:
        assert_complete(directory, single_run)

    alone = run_batch("--skyflag", skyflag, "-o", summary, summary)
    assert alone.returncode == 64
    assert alone.stderr.endswith("skyflag-batch: none of the directories given holds a skyflag.cnf\n")


def parallel_of(process):
    """The GNU parallel that a running skyflag-batch started for its jobs."""
    for _ in range(500):
        for child in Path(f"/proc/{process.pid}/task/{process.pid}/children").read_text().split():
            try:
                if b"--joblog" in Path(f"/proc/{child}/cmdline").read_bytes():
                    return int(child)
            except FileNotFoundError:
                pass
        time.sleep(0.02)
    raise AssertionError("skyflag-batch started no GNU parallel")


def wait_for_a_finished_job(joblog):
    for _ in range(500):
        if joblog.exists() and len(joblog.read_text().splitlines()) > 1:
            return
        time.sleep(0.02)
    raise AssertionError("no job finished")


def test_interrupted_batch_is_resumed_without_running_finished_stations_again(skyflag, single_run, tmp_path):
    directories = make_stations(tmp_path, 20)
    slow = tmp_path / "slow-skyflag"  # the real skyflag, started a little later, so that the batch can be stopped
    slow.write_text(f"#!/bin/sh\nsleep 0.2\nexec '{skyflag}' \"$@\"\n")
    slow.chmod(0o755)
    summary = tmp_path / "summary"
    command = [BATCH, "-j", 2, "--skyflag", slow, "-o", summary, *directories]
    batch = subprocess.Popen(list(map(str, command)), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    parallel = parallel_of(batch)
    wait_for_a_finished_job(summary / "skyflag-batch.joblog")
    time.sleep(0.3)  # into the next jobs: GNU parallel does not stop a job it is starting at that very moment
    os.kill(parallel, signal.SIGTERM)
    batch.communicate(timeout=60)
    assert batch.returncode == 1

    finished = [d for d in directories if (d / "skyflag.log").is_file()
                and (d / "skyflag.log").read_text().endswith(OK_LOG_END)]
    assert 0 < len(finished) < 20
    failed = (summary / "failed.txt").read_text().splitlines()
    assert failed == [f"{d}\tnot finished\tno exit status in skyflag.log" for d in directories if d not in finished]
    stamps = {d: (d / "skyflag.log").stat().st_mtime_ns for d in finished}

    resumed = run_batch("--resume", "-j", 2, "--skyflag", slow, "-o", summary)
    assert resumed.returncode == 0, resumed.stderr
    assert {d: (d / "skyflag.log").stat().st_mtime_ns for d in finished} == stamps
    for directory in directories:
        assert_complete(directory, single_run)
    assert [row[-2] for row in read_network(summary)[1:]] == ["0"] * 20
    assert (summary / "failed.txt").read_text() == ""


def test_remote_hosts_through_an_ssh_stand_in(skyflag, single_run, tmp_path):
    directories = make_stations(tmp_path, 4)
    calls = tmp_path / "ssh-calls"
    # Logs the host, drops it and runs the command here as ssh would run it there: in a login's environment, which
    # names the user's shell even when the batch itself was started without SHELL (as by some CI runners).
    ssh = tmp_path / "ssh"
    ssh.write_text(f'#!/bin/sh\necho "$1" >>\'{calls}\'\nshift\n[ "$1" = -- ] && shift\n'
                   'SHELL=/bin/sh exec sh -c "$*"\n')
    ssh.chmod(0o755)
    hosts = tmp_path / "hosts"
    hosts.write_text("# two hosts sharing the working directories\nnorth\nsouth\n")
    result = run_batch("--hosts", hosts, "--ssh", ssh, "-j", 1, "--skyflag", skyflag, "-o", tmp_path / "summary",
                       *directories)
    assert result.returncode == 0, result.stderr
    files, console = single_run
    hosts = [row[-1] for row in read_network(tmp_path / "summary")[1:]]
    for directory, host in zip(directories, hosts):
        assert files_of(directory) == files
        assert (directory / "skyflag.log").read_text() == (console + "---- standard error ----\n"
                                                          f"---- exit status 0 on {host} ----\n")
    assert set(hosts) == set(calls.read_text().split()) == {"north", "south"}


def test_cluster_array_tasks_then_summary_only(skyflag, single_run, tmp_path):
    """The job-array script of examples/slurm run as its array tasks would run it, then the gathering step."""
    directories = make_stations(tmp_path, 3)
    (directories[1] / "skyflag.dir").write_text("slv16999.dat\n")
    listing = tmp_path / "directories.txt"
    listing.write_text("".join(f"{directory}\n" for directory in directories))
    bin_folder = tmp_path / "bin"  # skyflag and skyflag-batch on the PATH, as installed on a cluster
    bin_folder.mkdir()
    (bin_folder / "skyflag").symlink_to(skyflag)
    (bin_folder / "skyflag-batch").symlink_to(BATCH)
    script = SOURCE / "examples" / "slurm" / "skyflag-array.sbatch"
    for task in (1, 2, 3):
        env = dict(os.environ, PATH=f"{bin_folder}:{os.environ['PATH']}", SLURM_ARRAY_TASK_ID=str(task))
        subprocess.run(["bash", str(script), str(listing)], env=env, stdin=subprocess.DEVNULL, capture_output=True)
    assert_complete(directories[0], single_run)

    result = run_batch("--summary-only", "-o", tmp_path / "summary", *directories)
    assert result.returncode == 1
    assert (tmp_path / "summary" / "failed.txt").read_text() == (
        f"{directories[1]}\texit 2\tskyflag: error 1 (cannot open file) in data/slv16999.dat\n")
    assert [row[-2] for row in read_network(tmp_path / "summary")[1:]] == ["0", "2", "0"]


def test_summaries_not_laid_out_as_skyflag_writes_them_are_listed(tmp_path):
    """Runs that end with 0 and leave summaries of two counters: none, a good one, one with a bad row, and one
    with other counters; the columns are named by the first good header."""
    header = "  date     one   two"
    summaries = {"none": None, "good": [header, "20160101     1100000"], "bad": [header, "20160101     1"],
                 "other": ["  date   three  four", "20160101     1     2"]}
    directories = []
    for name, lines in summaries.items():
        directory = tmp_path / name
        directory.mkdir()
        if lines is not None:
            (directory / "skyflag.asc").write_text("".join(f"{line}\r\n" for line in lines))
        assert run_batch("--task", "--skyflag", "true", directory).returncode == 0
        directories.append(directory)
    result = run_batch("--summary-only", "-o", tmp_path / "summary", *directories)
    assert result.returncode == 1
    assert read_network(tmp_path / "summary") == [
        ["directory", "date", "one", "two", "exit_status", "host"], [str(directories[0]), "", "", "", "0", ""],
        [str(directories[1]), "20160101", "1", "100000", "0", ""], [str(directories[2]), "", "", "", "0", ""],
        [str(directories[3]), "", "", "", "0", ""]]
    assert (tmp_path / "summary" / "failed.txt").read_text() == (
        f"{directories[2]}\tsummary unreadable\t{directories[2]}/skyflag.asc line 2: not a row of a date and 2 "
        "counters\n"
        f"{directories[3]}\tsummary unreadable\t{directories[3]}/skyflag.asc: its counters differ from those of the "
        "others\n")


def test_log_of_a_run_keeps_console_then_standard_error_then_status(tmp_path):
    """A program that writes an unended console line, two error lines and dies by SIGTERM."""
    program = tmp_path / "program"
    program.write_text("#!/bin/sh\nprintf 'console'\necho first >&2\necho last >&2\nkill -TERM $$\n")
    program.chmod(0o755)
    work = tmp_path / "work"
    work.mkdir()
    assert run_batch("--task", "--skyflag", program, work).returncode == 143
    assert (work / "skyflag.log").read_text() == (
        "console---- standard error ----\nfirst\nlast\n---- exit status 143 ----\n")
    result = run_batch("--summary-only", "-o", tmp_path / "summary", work)
    assert (tmp_path / "summary" / "failed.txt").read_text() == f"{work}\texit 143\tlast\n"
    assert read_network(tmp_path / "summary") == [["directory", "date", "exit_status", "host"],
                                                  [str(work), "", "143", ""]]
    assert result.returncode == 1
