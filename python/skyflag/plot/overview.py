"""The overview of the whole run, gathered month by month: the columns of one month are read, reduced to what the
whole-run figures draw (each record's worst flag, the daily flag rates, the cells of the carpets, the points of
the ratio tests) and dropped, so the memory of a run of years holds its carpets and points, not its columns."""

from dataclasses import dataclass

import numpy as np

from .calendar_grid import calendar_grid
from .carpets import QUANTITIES
from .flags import TEST_FLAGS, worst_categories
from .rates import DailyRates, daily_rates
from .ratios import RatioPoints, ratio_points

# The columns a month's records are read for.
OVERVIEW_TITLES = ("Z", "GSW", "DIF", "DIR", "LWdn", "LWup", *TEST_FLAGS, "G/S min", "G/S max", "DRmax")


@dataclass
class Overview:
    categories: np.ndarray  # per record of the table: the category of its worst flag
    rates: DailyRates
    grid: object  # CalendarGrid of the carpets
    cells: dict  # quantity -> days x columns of its values, NaN where missing or without a record
    present: np.ndarray  # days x columns: a record in the cell
    zenith: np.ndarray  # days x columns: Z of the cell's record
    ratios: RatioPoints

    def measured(self, title):
        return bool(np.isfinite(self.cells[title]).any())


def _month_spans(dates):
    """(first, end) positions of the records of each month; the table is in time order."""
    months = np.asarray(dates, dtype=np.int64) // 100
    starts = np.flatnonzero(np.diff(months, prepend=-1))
    return zip(starts.tolist(), np.append(starts[1:], len(months)).tolist())


def gather(table, axis, progress=None):
    """The Overview of a table's records (in time order), on a TimeAxis; progress(bytes) as the files are read."""
    grid = calendar_grid(table["Date"], table["Time"], axis)
    shape = (grid.day_count, grid.column_count)
    cells = {title: np.full(shape, np.nan, dtype=np.float32) for title, *_ in QUANTITIES}
    present, zenith = np.zeros(shape, dtype=bool), np.full(shape, np.nan, dtype=np.float32)
    categories = np.zeros(len(table), dtype=np.int8)
    rates, points = [], []
    for first, end in _month_spans(table["Date"]):
        month = table.select(np.arange(first, end))
        month.load(OVERVIEW_TITLES, progress)
        categories[first:end] = worst_categories(month)
        rates.append(daily_rates(month))
        points.append(ratio_points(month))
        placed = grid.rows[first:end] >= 0
        rows, columns = grid.rows[first:end][placed], grid.columns[first:end][placed]
        present[rows, columns] = True
        zenith[rows, columns] = month["Z"][placed]
        for title, values in cells.items():
            values[rows, columns] = month[title][placed]
    return Overview(categories, DailyRates.joined(rates), grid, cells, present, zenith, RatioPoints.joined(points))
