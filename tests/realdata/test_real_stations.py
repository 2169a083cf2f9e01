"""The networks' real files, station by station: skyflag-import reads them, skyflag runs on the result, and
minutes taken from the raw files by a fixed rule are found unchanged in the converted data and in the QC records.

The files are read from ../shared/realdata beside the source tree (or SKYFLAG_REALDATA); where they are absent the
suite is skipped. Nothing of them is copied into the project: every expected value is read from them at run time."""

import re
import sys
from pathlib import Path

import pytest

sys.dont_write_bytecode = True  # leave no compiled files in the source tree
sys.path.insert(0, str(Path(__file__).resolve().parent))

import checks  # noqa: E402
import workdir as outputs  # noqa: E402
from stations import REALDATA, STATIONS, present, run_station  # noqa: E402


@pytest.fixture(scope="module", params=STATIONS, ids=[s.name for s in STATIONS])
def run(request, tmp_path_factory):
    if not present():
        pytest.skip(f"real-data suite skipped: no real files at {REALDATA}")
    return run_station(request.param, tmp_path_factory.mktemp("realdata"))


def _all_minutes(run):
    return [m for minutes in run.raw.values() for m in minutes]


def _no_faults(faults):
    assert not faults, f"{len(faults)} faults:\n" + "\n".join(faults[:30])


def _ran(run):
    assert run.imported.returncode == 0, f"skyflag-import: exit {run.imported.returncode}\n{run.imported.stderr}"
    assert run.checked.returncode == 0, f"skyflag: exit {run.checked.returncode}\n{run.checked.stdout[-2000:]}"


def test_import_and_run_succeed(run):
    _ran(run)
    assert _all_minutes(run), "the suite read no minute from the raw files"


def test_every_quantity_of_the_files_is_mapped(run):
    _ran(run)
    found = outputs.settings(run.workdir)
    _no_faults(checks.check_mapped(found, checks.carried_quantities(_all_minutes(run))))


def test_raw_minutes_are_in_the_converted_data(run):
    """Files read in place must be the run's listed data files; converted files must hold the minutes unchanged."""
    _ran(run)
    found = outputs.settings(run.workdir)
    listed = set(outputs.listed_files(run.workdir))
    converted, titles = outputs.converted_minutes(run.workdir)
    faults = []
    for path, minutes in run.raw.items():
        if path in listed:
            continue
        missing = checks.carried_quantities(minutes) - titles
        faults += [f"{path.name}: {q} not among the converted columns" for q in sorted(missing)]
        faults += checks.check_converted(path.name, found, checks.chosen_minutes(minutes), converted)
    _no_faults(faults)


def test_raw_minutes_are_in_the_qc_records(run):
    _ran(run)
    records = outputs.QcRecords(run.workdir)
    record_check = checks.RecordCheck(outputs.settings(run.workdir))
    faults = []
    for path, minutes in run.raw.items():
        for minute in checks.chosen_minutes(minutes):
            faults += record_check.faults(path.name, minute, records.at(minute.time, record_check.TITLES))
    _no_faults(faults)


def test_every_minute_with_a_value_has_a_record(run):
    _ran(run)
    records = outputs.QcRecords(run.workdir)
    measured = {m.time for m in _all_minutes(run) if any(v is not None for v in m.values.values())}
    lost = sorted(t for t in measured if not records.has(t))
    assert not lost, f"{len(lost)} of {len(measured)} minutes with a value have no QC record, first {lost[0]}"
    counts, _ = outputs.counters(run.workdir)
    assert counts["totn"] >= len(measured)


def test_findings_rank_the_daytime_faults_above_the_night_offsets(run):
    """Qiqihar 2024: the direct below its physically possible minimum by day on 10 May and the downward longwave
    against the air temperature on 8 May (days of local mean solar time) rank above every night offset."""
    _ran(run)
    import skyflag
    table = skyflag.findings.of_run(str(run.workdir))
    assert list(table.columns) == list(skyflag.findings.COLUMNS)
    if run.station.name != "qiqihar":
        return
    offsets = table.index[table["cause"] == "night-offset"]
    assert len(offsets) >= 12 and (table.loc[offsets, "severity"] == 1).all()
    for day, test, code in (("2024-05-10", "qc3", "qc3=5"), ("2024-05-08", "qc10", "qc10=4")):
        rows = table[(table["day"] == day) & table["tests"].str.contains(f"({test})", regex=False)
                     & table["codes"].str.contains(code)]
        assert len(rows), f"no finding of {test} on {day}"
        assert rows.index[0] < offsets.min() and rows["sun"].iloc[0] == "day" and rows["severity"].iloc[0] == 5


def test_report_opens_with_the_findings_and_draws_their_days(run):
    """Qiqihar 2024: the report's index opens with the findings, rows among the open ones leading to the day pages
    of 8 and 10 May with the episode marked, those days drawn (the days of the top findings), the night offsets
    after them; every page says which days it counts."""
    _ran(run)
    if run.station.name != "qiqihar":
        return
    import skyflag.plot.cli
    report = run.workdir / "plots"
    assert skyflag.plot.cli.main(["--quiet", str(run.workdir)]) in (0, None)
    index = (report / "index.html").read_text()
    assert index.index("<h2>Findings") < index.index("Night offsets") < index.index("<h2>Overview")
    opened = index[index.index("<h2>Findings"):index.index("<details")]
    for day in ("20240508", "20240510"):
        rank = re.search(rf'href="day-{day}\.html#(finding-\d+)"', opened)
        assert rank, f"no open row of the findings leads to {day}"
        page = (report / f"day-{day}.html").read_text()
        assert f'id="{rank.group(1)}"' in page and "Flags:" in page
    for page in (report / "index.html", report / "month-202405.html", report / "day-20240508.html"):
        assert "A day runs from midnight to midnight of local mean solar time" in page.read_text()
