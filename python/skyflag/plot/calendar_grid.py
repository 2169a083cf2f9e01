"""The day-by-time-of-day grid of the carpets: one row per calendar day (days without records are empty rows), one
column per time step of the records, on the days and times of a time axis (local mean solar time or the Time
column). Records are located in it a month at a time, so the grid holds cells, never a run's records."""

import datetime
import math
from dataclasses import dataclass
from functools import reduce

import numpy as np

from ..run.dates import to_date

MINUTES_PER_DAY = 1440


@dataclass(frozen=True)
class CalendarGrid:
    first_day: datetime.date
    day_count: int
    step: int  # minutes per column

    @property
    def column_count(self):
        return MINUTES_PER_DAY // self.step

    def dates(self):
        return [self.first_day + datetime.timedelta(days=i) for i in range(self.day_count)]

    def locate(self, dates, times, axis):
        """(row, column) of the records with these Date (yyyymmdd) and Time (hhmm) values on the TimeAxis; the row
        is -1 where the record has no calendar day or time of day, or its day lies outside the grid."""
        return self.cells(*axis.place(dates, times, self.step))

    def cells(self, days, minutes):
        """(row, column) of the records on these days (yyyymmdd) and minutes of a time axis, as locate."""
        unique, which = np.unique(np.nan_to_num(days, nan=0), return_inverse=True)
        ordinals = np.array([to_date(d).toordinal() if to_date(d) else -1 for d in unique], dtype=np.int64)[which]
        rows = ordinals - self.first_day.toordinal()
        placed = (ordinals >= 0) & np.isfinite(minutes) & (rows >= 0) & (rows < self.day_count)
        return np.where(placed, rows, -1), np.where(placed, np.nan_to_num(minutes) // self.step, 0).astype(np.int64)

    def rows(self, first, end):
        """The grid of its rows from first up to, not including, end."""
        return CalendarGrid(self.first_day + datetime.timedelta(days=first), end - first, self.step)


def time_step(times):
    """The largest step (minutes) that every time of day among the Time (hhmm) values is a multiple of: one minute
    for one-minute records."""
    hhmm = np.asarray(times, dtype=float)
    hhmm = hhmm[np.isfinite(hhmm)].astype(np.int64)
    minutes = hhmm // 100 * 60 + hhmm % 100
    minutes = minutes[(hhmm >= 0) & (hhmm % 100 < 60) & (minutes < MINUTES_PER_DAY)]
    return reduce(math.gcd, np.unique(minutes).tolist(), MINUTES_PER_DAY) if len(minutes) else 1


def spanning(days, step):
    """The grid of the days (yyyymmdd, ascending) of a run's records and of the day on each side, where a time axis
    may move a record."""
    first, last = to_date(days[0]), to_date(days[-1])
    return CalendarGrid(first - datetime.timedelta(days=1), (last - first).days + 3, step)
