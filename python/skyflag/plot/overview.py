"""The overview of the whole run, gathered month by month: the records of one month are read, reduced to what the
whole-run figures draw (the worst flags and values in the cells of the carpets, the daily flag rates, the counts
of flagged records, the spread of the ratios) and dropped, so the memory of a run of years holds its carpets, not
its records."""

from dataclasses import dataclass

import numpy as np

from .calendar_grid import CalendarGrid, spanning, time_step
from .carpets import QUANTITIES
from .flags import CATEGORY_NAMES, TEST_FLAGS, worst_categories
from .rates import DailyRates, daily_rates
from .ratios import RatioSummary, ratio_summary

# The columns a month's records are read for.
OVERVIEW_TITLES = ("Z", "GSW", "DIF", "DIR", "LWdn", "LWup", *TEST_FLAGS, "G/S min", "G/S max", "DRmax")


@dataclass
class Overview:
    records: int
    rates: DailyRates  # on the days of the time axis
    category_counts: np.ndarray  # records per category of the worst flag
    grid: CalendarGrid  # of the carpets
    worst: np.ndarray  # days x columns: the category of the worst flag of the cell's record, -1 without a record
    cells: dict  # quantity -> days x columns of its values, NaN where missing or without a record
    zenith: np.ndarray  # days x columns: Z of the cell's record
    ratios: RatioSummary  # of the ratio tests: their points are drawn from the records

    @property
    def present(self):
        """days x columns: a record in the cell."""
        return self.worst >= 0

    def measured(self, title):
        return bool(np.isfinite(self.cells[title]).any())


def gather(records, axis, progress=None):
    """The Overview of the RunRecords records, on a TimeAxis; progress(bytes) as the files are read."""
    grid = spanning(records.days, time_step(records.times))
    shape = (grid.day_count, grid.column_count)
    cells = {title: np.full(shape, np.nan, dtype=np.float32) for title, *_ in QUANTITIES}
    worst, zenith = np.full(shape, -1, dtype=np.int8), np.full(shape, np.nan, dtype=np.float32)
    counts, total = np.zeros(len(CATEGORY_NAMES), dtype=np.int64), 0
    rates, ratios = [], None
    for low, high in records.months():
        month = records.table(low, high, progress)
        month.load(OVERVIEW_TITLES)
        categories = worst_categories(month)
        total += len(month)
        counts += np.bincount(categories, minlength=len(CATEGORY_NAMES))
        days, minutes = axis.place(month["Date"], month["Time"], grid.step)
        rates.append(daily_rates(month, days, categories))
        ratios = RatioSummary.joined([ratio_summary(month)] + ([ratios] if ratios else []))
        rows, columns = grid.cells(days, minutes)
        placed = rows >= 0
        rows, columns = rows[placed], columns[placed]
        worst[rows, columns] = categories[placed]
        zenith[rows, columns] = month["Z"][placed]
        for title, values in cells.items():
            values[rows, columns] = month[title][placed]
    used = np.flatnonzero((worst >= 0).any(axis=1))
    first, end = (int(used[0]), int(used[-1]) + 1) if len(used) else (0, 0)
    return Overview(total, DailyRates.joined(rates), counts,
                    grid.rows(first, end), worst[first:end], {t: v[first:end] for t, v in cells.items()},
                    zenith[first:end], ratios)
