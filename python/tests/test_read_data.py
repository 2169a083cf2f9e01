"""skyflag.read_data: the program's data files read by its own rules into the frame skyflag.qc takes, so that
skyflag.qc gives the program's records of the file."""

import shutil

import numpy as np
import pandas as pd
import pytest

import skyflag

from conftest import SOURCE
from test_qc_matches_program import assert_records_equal, fortran_fixed

EXAMPLE = SOURCE / "examples" / "alamosa"


def test_qc_of_the_data_read_gives_the_programs_records(tmp_path, run_skyflag):
    workdir = tmp_path / "alamosa"
    shutil.copytree(EXAMPLE, workdir)
    run_skyflag(workdir)
    settings = skyflag.Settings.read(workdir / "skyflag.cnf")
    frame = skyflag.read_data(settings, workdir / "data" / "slv16001.dat")
    assert list(frame.columns[-4:]) == ["SZAnet", "RHraw", "WindSpd", "WindDir"]
    result = skyflag.qc(frame, settings, long=True)
    lines = (workdir / "skyflag.all").read_text().splitlines()[1:]
    assert_records_equal(lines, frame.index, result)
    extras = [line[-48:] for line in lines]
    mine = ["".join(fortran_fixed(v, 12, 4) for v in row) for row in result.iloc[:, -4:].to_numpy()]
    assert mine == extras
    summary = (workdir / "skyflag.asc").read_text().splitlines()[1]
    assert list(skyflag.counters(result)) == [int(summary[8 + 6 * i:14 + 6 * i]) for i in range(67)]


def _settings(**layout):
    """Settings of a data file of a few whole numbers and one real (GSW), as the layout gives them."""
    values = dict(nh=1, numint=2, numrel=1, dattyp=0, d1=1, d2=0, d3=0, timtyp=0, t1=2, t2=0, ip5=1, skip=0,
                  enum=1, e=[1], hdr=[""], **{f"a{i}": 0 for i in range(2, 14)}, a1=1)
    values.update(layout)
    return skyflag.Settings.for_site(37.7, -105.92, 2317).replace(**values)


@pytest.mark.parametrize("layout, lines, times", [
    ({}, ["20160101 1230 5.0", "20160101 1230 6.0", "20160102 0 7"],  # the repeated minute is dropped
     ["2016-01-01 12:30", "2016-01-02 00:00"]),
    ({"dattyp": 3, "timtyp": 2}, ["2016032 750 5.0"], ["2016-02-01 12:30"]),
    ({"numint": 3, "dattyp": 4, "d2": 2, "timtyp": 4, "t1": 3}, ["2016 366 235900 5.0"], ["2016-12-31 23:59"]),
    ({"numint": 0, "numrel": 2, "a1": 2, "e": [2], "dattyp": 2, "timtyp": 3}, ["20160101.123 5.0"],
     ["2016-01-01 12:30"]),
    ({"ip5": 0}, ["20160101 1230 5.0"], ["2016-01-01 19:30"]),  # local standard time of the 105 W meridian
])
def test_every_date_and_time_layout_gives_utc_minutes(tmp_path, layout, lines, times):
    path = tmp_path / "site.dat"
    path.write_text("\n".join(["header"] + lines) + "\n")
    frame = skyflag.read_data(_settings(**layout), path)
    assert frame.index.equals(pd.DatetimeIndex(times, tz="UTC", name="time"))
    assert list(frame.columns) == ["GSW", "extra 1"]
    assert frame["GSW"].iloc[0] == 5.0


@pytest.mark.parametrize("layout, lines, message", [
    ({}, ["20160101 1230 5.0", "20160101 1231 north"], "site.dat, line 3: unreadable number"),
    ({}, ["18991231 1230 5.0"], "site.dat, line 2: the date 18991231 lies outside 1900 to 2099"),
    ({}, ["20160230 1230 5.0"], "site.dat, line 2: the date 20160230 and time 1230 are no minute of the calendar"),
    ({"dattyp": 7}, ["20160101 1230 5.0"], "site.dat, line 2: dattyp 7 is no date layout"),
])
def test_records_the_run_cannot_take_are_refused_naming_the_line(tmp_path, layout, lines, message):
    path = tmp_path / "site.dat"
    path.write_text("\n".join(["header"] + lines) + "\n")
    with pytest.raises(ValueError, match=message):
        skyflag.read_data(_settings(**layout), path)


def test_an_unreadable_line_ends_the_file_with_skip_1(tmp_path):
    path = tmp_path / "site.dat"
    path.write_text("header\n20160101 1230 5.0\n20160101 1231 north\n20160101 1232 6.0\n")
    assert len(skyflag.read_data(_settings(skip=1), path)) == 1
    with pytest.raises(FileNotFoundError):
        skyflag.read_data(_settings(), tmp_path / "none.dat")


def test_values_are_as_the_file_holds_them(tmp_path):
    path = tmp_path / "site.dat"
    path.write_text("header\n20160101 1230 -9999\n")
    frame = skyflag.read_data(_settings(), path)
    assert frame["GSW"].iloc[0] == -9999.0
    assert np.isnan(frame.where(frame > -998.0)["GSW"].iloc[0])
