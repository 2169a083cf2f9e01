"""The overview of a run: records placed in the day-by-time grid of the carpets, the worst flag of a record, and
the daily flag rates per test."""

import datetime

import numpy as np
import pytest
from conftest import moved_records

from skyflag.plot.calendar_grid import spanning, time_step
from skyflag.run.dates import to_date
from skyflag.plot.flags import TEST_FLAGS, Worst, worst_categories
from skyflag.plot.overview import gather
from skyflag.plot.rates import daily_rates, month_block
from skyflag.run.table import RecordTable, RunRecords
from skyflag.plot.time_axis import solar_axis, utc_axis, zone_hours
from skyflag.records import read_record_file


def table_of(**columns):
    """A table holding the given columns; every other column reads as missing."""
    count = len(next(iter(columns.values())))
    arrays = {title: np.asarray(values, dtype=float) for title, values in columns.items()}
    return RecordTable([], np.zeros(count, dtype=int), np.arange(count), arrays)


def located(dates, times, axis):
    """The grid of records with these dates and times, and the (row, column) of each in it."""
    dates, times = np.array(dates), np.array(times)
    grid = spanning([d for d in np.unique(dates) if to_date(d)], time_step(times))
    return (grid, *grid.locate(dates, times, axis))


def test_a_record_lands_in_the_row_of_its_day_and_the_column_of_its_minute():
    grid, rows, columns = located([20160101, 20160101, 20160103, 20160103], [0, 1234, 1, 2359], utc_axis())
    # a row for each day from the day before the first to the day after the last, 2 January without records
    assert (grid.first_day, grid.day_count, grid.step, grid.column_count) == (datetime.date(2015, 12, 31), 5, 1, 1440)
    assert list(rows) == [1, 1, 3, 3] and list(columns) == [0, 12 * 60 + 34, 1, 1439]
    assert grid.rows(1, 4).first_day == datetime.date(2016, 1, 1) and grid.rows(1, 4).day_count == 3


def test_records_of_a_longer_step_get_one_column_each_and_a_new_year_continues_the_rows():
    grid, rows, columns = located([20161231, 20170101], [2357, 3], utc_axis())
    assert (grid.step, grid.column_count) == (3, 480)
    assert list(rows) == [1, 2] and list(columns) == [2357 // 100 * 20 + 57 // 3, 1]


def test_records_whose_date_or_time_names_no_moment_have_no_cell():
    _, rows, _ = located([20160101, 20160230, 20160101, 20160101], [100, 100, 2400, 1260], utc_axis())
    assert list(rows) == [1, -1, -1, -1]


@pytest.mark.parametrize("longitude, utc, date, time, local_date, local_minute", [
    (-105.92, True, 20160101, 700, 20151231, 23 * 60 + 56),  # 7 h 3.68 min west: the evening before
    (124.5, True, 20161231, 1600, 20170101, 18),  # 8 h 18 min east: past midnight, into the new year
    (124.5, False, 20160101, 1200, 20160101, 12 * 60 + 18),  # local standard time of UTC + 8 h
    (0.0, True, 20160229, 2359, 20160229, 1439),
])
def test_the_solar_axis_moves_a_record_to_its_local_day_and_minute(longitude, utc, date, time, local_date,
                                                                   local_minute):
    dates, minutes = solar_axis(longitude, utc).place(np.array([date]), np.array([time]))
    assert (dates[0], minutes[0]) == (local_date, local_minute)


def test_the_zone_of_standard_time_is_the_nearest_meridian_of_15_degrees():
    assert [zone_hours(x) for x in (105.25, -151.0, 7.4, 7.5, -7.5)] == [7, -10, 0, 1, -1]


def test_a_shifted_grid_keeps_one_column_per_step_and_rows_of_local_days():
    grid, rows, columns = located([20160101, 20160101], [0, 2350], solar_axis(2.5, True))
    assert grid.step == 10
    assert list(rows) == [1, 2] and list(columns) == [1, 0]


def flags(**codes):
    """One record's flags: qc1 .. qc19 passed unless given."""
    return {flag: [codes.get(flag, 0)] for flag in TEST_FLAGS}


@pytest.mark.parametrize("codes, worst", [
    ({}, Worst.PASSED),
    ({f"qc{i}": -1 for i in range(1, 7)}, Worst.MISSING),
    ({**{f"qc{i}": -1 for i in range(1, 7)}, "qc19": 3}, Worst.CONFIGURABLE),
    ({"qc1": 2}, Worst.CONFIGURABLE), ({"qc5": 1}, Worst.CONFIGURABLE), ({"qc9": 4}, Worst.CONFIGURABLE),
    ({"qc17": 4}, Worst.CONFIGURABLE),
    ({"qc7": 2}, Worst.COMPARISON), ({"qc2": 9, "qc3": 9}, Worst.COMPARISON), ({"qc9": 5}, Worst.COMPARISON),
    ({"qc12": 3}, Worst.COMPARISON),
    ({"qc3": 4}, Worst.EXTREMELY_RARE), ({"qc3": 4, "qc7": 1, "qc1": 2}, Worst.EXTREMELY_RARE),
    ({"qc6": 5}, Worst.PHYSICALLY_POSSIBLE), ({"qc2": 8}, Worst.PHYSICALLY_POSSIBLE),
    ({"qc1": 6, "qc4": 3}, Worst.PHYSICALLY_POSSIBLE),
], ids=lambda value: str(value))
def test_a_record_is_as_bad_as_its_worst_flag(codes, worst):
    assert worst_categories(table_of(**flags(**codes)))[0] == worst


def test_daily_rates_count_the_failures_among_the_tested_records_of_each_day():
    codes = {flag: [0, 0, 0, 0] for flag in TEST_FLAGS}
    codes["qc1"] = [3, -1, 0, 0]
    codes["qc7"] = [1, 2, -1, 0]
    table = table_of(**codes)
    rates = daily_rates(table, np.array([20160101, 20160101, 20160102, 20160102]), worst_categories(table))
    assert list(rates.days) == [20160101, 20160102] and rates.flagged.tolist() == [2, 0]
    qc1, qc7 = TEST_FLAGS.index("qc1"), TEST_FLAGS.index("qc7")
    assert rates.failed[:, qc1].tolist() == [1, 0] and rates.tested[:, qc1].tolist() == [1, 2]
    assert rates.failed[:, qc7].tolist() == [2, 0] and rates.tested[:, qc7].tolist() == [2, 1]
    block = month_block(rates, 2016, 1, "month-201601.html", {20160102: "day-20160102.html"})
    assert block.count("<tr>") == 1 + len(TEST_FLAGS) and block.count("<td></td>") == 29 * len(TEST_FLAGS)
    assert 'title="qc7 GSW against DIR + DIF, 20160101: 2 of 2 records (100%)"' in block
    assert '<a href="day-20160102.html"' in block and '<a href="month-201601.html">January 2016</a>' in block


def test_the_overview_gathers_the_cells_counts_and_rates_of_the_days_the_axis_places_records_on(tmp_path):
    records = RunRecords([read_record_file(moved_records(tmp_path / "a.qdat", [(20160131, 2300), (20160201, 101),
                                                                               (20160203, 0)]))])
    overview = gather(records, solar_axis(-105.92, True))  # 7 h 3.68 min west: each record the evening before
    assert (overview.grid.first_day, overview.grid.day_count) == (datetime.date(2016, 1, 31), 3)
    assert overview.worst.shape == overview.zenith.shape == (3, 1440)
    placed = np.argwhere(overview.present)
    assert placed.tolist() == [[0, 15 * 60 + 56], [0, 17 * 60 + 57], [2, 16 * 60 + 56]]
    assert (overview.cells["GSW"][tuple(placed.T)] == 2.7).all()
    assert overview.records == 3 == overview.category_counts.sum()
    # the rates count the same days, a day whose records lie in two months of the Time column once
    assert list(overview.rates.days) == [20160131, 20160202]
    assert overview.rates.tested[:, 0].tolist() == [2, 1]
