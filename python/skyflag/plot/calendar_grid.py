"""Where each record lies in a day-by-time-of-day grid: one row per calendar day from the first day of the run to
the last (days without records are empty rows), one column per time step of the records, on the days and times of
a time axis (local mean solar time or the Time column)."""

import datetime
import math
from dataclasses import dataclass
from functools import reduce

import numpy as np

from .dates import to_date

MINUTES_PER_DAY = 1440


@dataclass
class CalendarGrid:
    first_day: datetime.date
    day_count: int
    step: int  # minutes per column
    rows: np.ndarray  # per record: its day row, -1 when its date or time has no place in the grid
    columns: np.ndarray  # per record: its time column

    @property
    def column_count(self):
        return MINUTES_PER_DAY // self.step

    def dates(self):
        return [self.first_day + datetime.timedelta(days=i) for i in range(self.day_count)]

    def place(self, values, empty=np.nan):
        """A days x columns array holding each record's value in its cell, empty where there is no record."""
        grid = np.full((self.day_count, self.column_count), empty, dtype=np.result_type(values, type(empty)))
        placed = self.rows >= 0
        grid[self.rows[placed], self.columns[placed]] = np.asarray(values)[placed]
        return grid


def calendar_grid(dates, times, axis):
    """The grid of records with these Date (yyyymmdd) and Time (hhmm) values, on the days and times of a TimeAxis;
    the column width is the largest step that every time of day is a multiple of (one minute for one-minute
    records)."""
    hhmm = np.nan_to_num(times, nan=-1).astype(np.int64)
    minutes = hhmm // 100 * 60 + hhmm % 100
    fine = (hhmm >= 0) & (hhmm % 100 < 60) & (minutes < MINUTES_PER_DAY)
    step = reduce(math.gcd, np.unique(minutes[fine]).tolist(), MINUTES_PER_DAY) if fine.any() else 1
    days, minute = axis.place(dates, times, step)
    days = np.nan_to_num(days, nan=0).astype(np.int64)
    unique, which = np.unique(days, return_inverse=True)
    ordinals = np.array([to_date(d).toordinal() if to_date(d) else -1 for d in unique], dtype=np.int64)[which]
    usable = (ordinals >= 0) & np.isfinite(minute)
    if not usable.any():
        return CalendarGrid(datetime.date(2000, 1, 1), 0, 1, np.full(len(dates), -1), np.zeros(len(dates), int))
    first = int(ordinals[usable].min())
    rows = np.where(usable, ordinals - first, -1)
    columns = np.where(usable, np.nan_to_num(minute) // step, 0).astype(np.int64)
    return CalendarGrid(datetime.date.fromordinal(first), int(rows.max()) + 1, step, rows, columns)
