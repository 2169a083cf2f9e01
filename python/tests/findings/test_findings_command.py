"""skyflag-findings end to end: skyflag run on a working directory of made-up days with faults in them, then
skyflag-findings and skyflag-netcdf on it, their files compared whole; and the exit statuses."""

import shutil
import subprocess
from pathlib import Path

import netCDF4
import numpy as np
import pytest
from conftest import TOOLS

import clean_days
import injections

FIXTURES = Path(__file__).resolve().parent / "fixtures"
REVIEW = ("first,last,quantity,verdict,cause,note\n"
          "# the tracker fault of 5 January, seen on the day page\n"
          "2016-01-05T18:05Z,2016-01-05T20:05Z,DIR,confirmed,tracker,the tracker's motor stalled\n")


def night_offset(frame, settings, nights, offset=-3.0):
    """The global and diffuse offset below zero on the nights after the UTC dates given."""
    import skyflag
    frame = frame.copy()
    zenith = skyflag.qc(frame[["Ta"]], settings)["Z"].to_numpy()
    for night in nights:
        chosen = (frame.index.normalize() == f"{night} 00:00+00:00") & (zenith > 100)
        frame.loc[chosen, ["GSW", "DIF"]] = offset
    return frame


@pytest.fixture(scope="module")
def station(tmp_path_factory, skyflag_binary):
    """A finished run of 10 days with the tracker off on 5 January, a frosted dome on the 8th and two nights of
    offset; its review file marks the tracker fault."""
    settings = clean_days.site_settings()
    frame = clean_days.clean_days(settings, "2016-01-01", 10, ["clear", "broken", "clear", "clear", "clear"] * 2)
    frame, _ = injections.tracker_off(frame, settings, "2016-01-05")
    frame, _ = injections.frosted_dome(frame, settings, ["2016-01-08"])
    frame = night_offset(frame, settings, ["2016-01-02", "2016-01-03"])
    folder = clean_days.write_workdir(tmp_path_factory.mktemp("findings") / "station", settings, frame)
    subprocess.run([str(skyflag_binary)], cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    (folder / "findings-review.csv").write_text(REVIEW)
    return folder


def run(*arguments, cwd=None):
    return subprocess.run([str(TOOLS / arguments[0]), *map(str, arguments[1:])], capture_output=True, text=True,
                          cwd=cwd, timeout=300)


def test_findings_csv_and_the_summary_are_those_of_the_run(station):
    done = run("skyflag-findings", station)
    assert done.returncode == 0, done.stderr
    assert (station / "findings.csv").read_text() == (FIXTURES / "findings.csv").read_text()
    assert done.stdout.replace(str(station), "STATION") == (FIXTURES / "findings-summary.txt").read_text()
    assert done.stderr == ""


def test_record_files_named_give_the_same_findings_beside_them(station, tmp_path):
    work = tmp_path / "copy"
    shutil.copytree(station, work)
    (work / "findings.csv").unlink(missing_ok=True)
    done = run("skyflag-findings", "--quiet", "-o", tmp_path / "from-files.csv", work / "skyflag.all",
               work / "20160101.qdat")
    assert (done.returncode, done.stdout) == (0, "")
    assert (tmp_path / "from-files.csv").read_text() == (FIXTURES / "findings.csv").read_text()


def test_skyflag_netcdf_carries_the_verdicts_of_the_review_file(station, tmp_path):
    done = run("skyflag-netcdf", "-o", tmp_path / "station.nc", station)
    assert done.returncode == 0, done.stderr
    with netCDF4.Dataset(tmp_path / "station.nc") as dataset:
        verdict = dataset["verdict_DIR"]
        assert int((verdict[:] == 2).sum()) == 121 and int((verdict[:] == 0).sum()) == 10 * 1440 - 121
        assert verdict.flag_meanings.split()[2] == "confirmed_tracker"
        assert "verdict_DIR" in dataset["DIR"].ancillary_variables.split()


@pytest.mark.parametrize("arguments, status, said", [
    (["{tmp}/nowhere"], 3, "skyflag-findings: {tmp}/nowhere: no such file or directory"),
    (["{tmp}"], 3, "skyflag-findings: {tmp}/skyflag.cnf: No such file or directory"),
    (["{empty}"], 4, "skyflag-findings: {empty}: no records in skyflag.all or in per-file outputs *.q*"),
    (["--review", "{tmp}/bad.csv", "{station}"], 3, "skyflag-findings: {tmp}/bad.csv, line 1: the first line must "
                                                     "be the header"),
    (["--top", "-1", "{station}"], 2, "skyflag-findings: --top -1: not a number of findings"),
    (["{station}", "{station}/skyflag.all"], 2, "skyflag-findings: give one working directory or record files"),
])
def test_what_cannot_be_read_is_said_with_its_exit_status(station, tmp_path, arguments, status, said):
    empty = tmp_path / "empty"
    empty.mkdir()
    shutil.copy(station / "skyflag.cnf", empty)
    (tmp_path / "bad.csv").write_text("verdicts\n")
    names = {"tmp": tmp_path, "empty": empty, "station": station}
    done = run("skyflag-findings", *[a.format(**names) for a in arguments])
    assert done.returncode == status
    assert said.format(**names) in done.stderr and "Traceback" not in done.stderr, done.stderr
    assert not (empty / "findings.csv").exists()


def test_the_review_file_changes_only_the_verdicts(station, tmp_path):
    done = run("skyflag-findings", "--review", tmp_path / "none.csv", "-o", tmp_path / "plain.csv", station)
    assert done.returncode == 0
    reviewed = (FIXTURES / "findings.csv").read_text().splitlines()
    plain = (tmp_path / "plain.csv").read_text().splitlines()
    assert [line for line in reviewed if "confirmed" not in line] == [line for line in plain if line in reviewed]
    assert sum(1 for line in reviewed if line.endswith("tracker,the tracker's motor stalled")) == 1
    assert np.all([line.endswith(",,,") for line in plain[1:]])
