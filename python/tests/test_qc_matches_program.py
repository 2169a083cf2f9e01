"""skyflag.qc gives the program's results exactly: the same records run through the program (from a data file)
and through skyflag.qc (from a DataFrame) give, for every record, the same flags, and every number written in the
record line's layout gives the program's text (-9999.0 where the result has NaN); the counters are the summary
row's."""

import decimal
import shutil

import numpy as np
import pandas as pd
import pytest

import skyflag
from skyflag import _memory_qc

from conftest import SOURCE

QUANTITY_NAMES = [name for name, _, _ in skyflag.QUANTITIES]


def fortran_fixed(value, width, decimals):
    """Fw.d: rounded half away from zero on the exact binary value, no sign on a zero, a 0 before the point only
    when there is room, asterisks when it does not fit."""
    if np.isnan(value):
        return "*" * width
    rounded = decimal.Decimal(float(value)).quantize(decimal.Decimal(1).scaleb(-decimals),
                                                     rounding=decimal.ROUND_HALF_UP)
    text = f"{abs(rounded):.{decimals}f}"
    if rounded == 0:
        text = f"{decimal.Decimal(0):.{decimals}f}"
    elif rounded < 0:
        text = "-" + text
    if len(text) > width and text.lstrip("-").startswith("0."):
        text = text.replace("0.", ".", 1)
    return text.rjust(width) if len(text) <= width else "*" * width


def generated_case(seed, rows=2000):
    """Settings and measurements drawn at random: sites anywhere, switches and units of every kind, times with
    gaps of 1 to 90 minutes (through midnight and the first hour of the day), missing values and outliers."""
    rng = np.random.default_rng(seed)
    settings = skyflag.Settings.for_site(rng.uniform(-80, 80), rng.uniform(-179, 179), rng.uniform(0, 3500))
    settings = settings.replace(
        path="data/", dyflg=0, dnflg=0, aflg=2, ip5=int(rng.choice([1, 0])), tflg=int(rng.integers(2)),
        tdflg=int(rng.integers(2)), rhf=int(rng.integers(2)), pflg=int(rng.integers(2)),
        dirflg=int(rng.integers(2)), qflg=int(rng.integers(3)), trflg=int(rng.integers(2)),
        qclim=int(rng.choice([2, 4, 9])), SWlim=int(rng.choice([2, 4, 9])), tslim=float(rng.choice([0.0, -5.0])),
        irl1=int(rng.integers(2)), irl2=int(rng.integers(2)))
    start = pd.Timestamp(int(rng.integers(1995, 2035)), int(rng.integers(1, 13)), 1, 22, 30)
    times = start + pd.to_timedelta(np.cumsum(rng.integers(1, 91, rows)), unit="min")
    zenith_weight = rng.uniform(0, 1, rows)
    kelvin = lambda flag: 0.0 if flag else 273.15  # noqa: E731
    ta = rng.uniform(-40, 45, rows)
    columns = {
        "GSW": rng.uniform(-10, 1300, rows) * zenith_weight,
        "DIF": rng.uniform(-10, 700, rows) * zenith_weight,
        "DIR": rng.uniform(-10, 1100, rows) * zenith_weight,
        "SWup": rng.uniform(-5, 600, rows) * zenith_weight,
        "LWdn": rng.uniform(80, 520, rows),
        "LWup": rng.uniform(120, 650, rows),
        "Ta": ta + kelvin(settings.tflg),
        "RH": rng.uniform(-8, 115, rows) / (100.0 if settings.rhf else 1.0),
        "Prs": rng.uniform(450, 1080, rows) / (10.0 if settings.pflg else 1.0),
    }
    for name in ("LWdTc", "LWdTd", "LWuTc", "LWuTd"):
        columns[name] = ta + rng.normal(0, 6, rows) + kelvin(settings.tdflg)
    frame = pd.DataFrame(columns, index=pd.DatetimeIndex(times, name="time"))
    frame = frame.round(int(rng.integers(1, 4)))
    for name in QUANTITY_NAMES:
        frame.loc[rng.uniform(size=rows) < 0.05, name] = np.nan
        outliers = rng.uniform(size=rows) < 0.03
        frame.loc[outliers, name] = rng.uniform(-2000, 3000, int(outliers.sum())).round(1)
    absent = [name for name in QUANTITY_NAMES if rng.uniform() < 0.15]
    return settings, frame.drop(columns=absent)


def write_working_directory(folder, settings, frame):
    """The frame as the data file of a working directory: year, month, day, hour, minute in the records' clock
    (local standard time of the zone meridian when ip5 is not 1), then the 13 quantities, -9999 where missing."""
    (folder / "data").mkdir()
    meridian = np.sign(settings.xlong) * np.floor((abs(settings.xlong) + 7.5) / 15.0) * 15.0
    clock = frame.index + pd.Timedelta(minutes=0 if settings.ip5 == 1 else 4 * meridian)
    present = [name for name in QUANTITY_NAMES if name in frame]
    layout = settings.replace(**{f"a{i + 1}": (present.index(name) + 1 if name in present else 0)
                                 for i, name in enumerate(QUANTITY_NAMES)}, numrel=len(present) or 1)
    with open(folder / "data" / "case.dat", "w") as data:
        data.write("year month day hour minute values\n")
        values = frame[present].to_numpy()
        for time, row in zip(clock, values):
            numbers = " ".join("-9999" if np.isnan(v) else repr(float(v)) for v in row) or "-9999"
            data.write(f"{time.year} {time.month} {time.day} {time.hour} {time.minute} {numbers}\n")
    layout.write(folder / "skyflag.cnf")
    (folder / "skyflag.dir").write_text("case.dat\n")
    return clock


def assert_records_equal(lines, clock, result):
    """Each field of each record line against the result's value written in the field's layout (printf's
    rendering first, the exact Fortran rendering where the two may differ: ties, zeros, overflow)."""
    assert len(lines) == len(result)
    expected_dates = clock.year * 10000 + clock.month * 100 + clock.day
    expected_times = clock.hour * 100 + clock.minute
    grid = np.frombuffer("".join(lines).encode("latin-1"), dtype=np.uint8).reshape(len(lines), -1)
    start = 0
    for title, width, decimals, kind in _memory_qc.record_fields(True):
        program = np.ascontiguousarray(grid[:, start:start + width]).view(f"S{width}").ravel().astype(str)
        start += width
        if title in ("Date", "Time"):
            mine = np.char.mod(f"%{width}d", expected_dates if title == "Date" else expected_times)
        elif kind == "real":
            values = result[title].to_numpy()
            values = np.where(np.isnan(values), -9999.0, values)
            mine = np.char.mod(f"%{width}.{decimals}f", values)
            for row in np.flatnonzero(mine != program):
                mine[row] = fortran_fixed(values[row], width, decimals)
        else:
            mine = np.char.mod(f"%{width}d", result[title].to_numpy().astype(np.int64))
        differ = np.flatnonzero(mine != program)
        assert differ.size == 0, (f"record {differ[0] + 1} ({clock[differ[0]]}), {title}: {mine[differ[0]]!r} "
                                  f"!= {program[differ[0]]!r}")


def summary_counters(path):
    row = path.read_text().splitlines()[1]
    return [int(row[8 + 6 * i:14 + 6 * i]) for i in range(67)]


@pytest.mark.parametrize("seed", range(5))
def test_generated_records_as_the_program(tmp_path, run_skyflag, seed):
    settings, frame = generated_case(seed)
    clock = write_working_directory(tmp_path, settings, frame)
    run_skyflag(tmp_path)
    lines = (tmp_path / "skyflag.all").read_text().splitlines()[1:]
    result = skyflag.qc(frame, settings, long=True, threads=1)
    assert_records_equal(lines, clock, result)
    assert list(skyflag.counters(result)) == summary_counters(tmp_path / "skyflag.asc")
    on_two_threads = skyflag.qc(frame, settings, long=True, threads=2)
    pd.testing.assert_frame_equal(on_two_threads, result)
    assert skyflag.counters(on_two_threads).equals(skyflag.counters(result))


def test_bundled_example_as_the_program(tmp_path, run_skyflag):
    """The example day read back from the program's long records, tested again from memory: the same records."""
    shutil.copytree(SOURCE / "examples" / "alamosa", tmp_path / "alamosa")
    workdir = tmp_path / "alamosa"
    run_skyflag(workdir)
    settings = skyflag.Settings.read(workdir / "skyflag.cnf")
    raw = np.loadtxt(workdir / "data" / "slv16001.dat", skiprows=2)
    times = pd.to_datetime({"year": raw[:, 0], "month": raw[:, 2], "day": raw[:, 3], "hour": raw[:, 4],
                            "minute": raw[:, 5]})
    frame = pd.DataFrame({name: raw[:, 6 + getattr(settings, f"a{i + 1}") - 1]
                          for i, name in enumerate(QUANTITY_NAMES)}, index=pd.DatetimeIndex(times))
    frame = frame.where(frame > settings.bdat)
    result = skyflag.qc(frame, settings, long=True)
    lines = (workdir / "skyflag.all").read_text().splitlines()[1:]
    assert_records_equal(lines, frame.index, result)
    assert list(skyflag.counters(result)) == summary_counters(workdir / "skyflag.asc")


def test_nan_is_missing_whatever_bdat():
    """A NaN is a value the program reads as missing, also with bdat below the missing marker -9999."""
    settings = skyflag.Settings.for_site(40.0, -105.0, 1600).replace(bdat=-20000.0)
    times = pd.date_range("2020-06-01 18:00", periods=3, freq="min")
    nan = pd.DataFrame({"GSW": [800.0, np.nan, 801.0], "Prs": [840.0, np.nan, 841.0]}, index=times)
    below = nan.fillna(-30000.0)
    result = skyflag.qc(nan, settings)
    pd.testing.assert_frame_equal(result.drop(columns="Prs"), skyflag.qc(below, settings).drop(columns="Prs"))
    assert result["qc1"].tolist() == [0, -1, 0] and np.isnan(result["Prs"][1])
    assert skyflag.counters(result)["tq1"] == 2


def test_counters_are_those_of_the_rows_of_the_call():
    settings = skyflag.Settings.for_site(40.0, -105.0, 1600)
    frame = pd.DataFrame({"GSW": np.linspace(0.0, 900.0, 20)},
                         index=pd.date_range("2020-06-01 15:00", periods=20, freq="min"))
    result = skyflag.qc(frame, settings)
    assert skyflag.counters(result[["qc1", "GSW"]]).equals(skyflag.counters(result))
    for part in (result.iloc[:10], result[result["GSW"] > 300], pd.concat([result, result]), result.iloc[::-1]):
        with pytest.raises(ValueError, match="call skyflag.qc on the rows to count"):
            skyflag.counters(part)
    assert skyflag.counters(skyflag.qc(frame.iloc[:10], settings))["totn"] == 10
