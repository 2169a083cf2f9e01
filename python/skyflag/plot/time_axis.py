"""The time axis of the report, and with it its days: local mean solar time (the Time column shifted by the site's
longitude, so that a day is read around its noon and its daylight is never cut in two) or the Time column as
written (UTC with most configurations). The carpets, the month pages, the daily flag rates and the day pages all
count the days of one axis.

The site comes from the run's echo log SkyFlag.cnfread: xlong (degrees east) and ip5 (1: the record times are UTC;
other values: local standard time of the site's zone meridian, 15 degrees per hour, nearest to the longitude).
"""

import datetime
import math
from dataclasses import dataclass

import numpy as np

from ..run.dates import to_date, to_number

MINUTES_PER_DAY = 1440


@dataclass(frozen=True)
class TimeAxis:
    shift: float  # hours added to the Time column to reach the axis's time
    name: str  # e.g. "local mean solar time"
    column_name: str  # what the Time column holds, e.g. "UTC"
    column_ahead: float = 0.0  # hours the Time column lies ahead of UTC: 0, or the zone of local standard time

    @property
    def shifted(self):
        return self.shift != 0.0

    def label(self):
        return f"{self.name} (h; {self.column_name} hours along the top)" if self.shifted else f"{self.name} (h)"

    def place(self, dates, times, step=1):
        """The axis's yyyymmdd date and minute of day of each record (Date yyyymmdd, Time hhmm); the shift is
        rounded to a whole number of steps (minutes) so that the records stay in the columns of the grid. A record
        without a calendar date or time of day gets NaN."""
        minutes = _minutes(times)
        offset = self.minute_shift(step)
        days, which = np.unique(np.nan_to_num(dates, nan=0), return_inverse=True)
        ordinals = np.array([to_date(d).toordinal() if to_date(d) else -1 for d in days], dtype=np.int64)[which]
        usable = (ordinals >= 0) & np.isfinite(minutes)
        total = np.where(usable, ordinals * MINUTES_PER_DAY + np.nan_to_num(minutes) + offset, 0).astype(np.int64)
        day_ordinals, minute = np.divmod(total, MINUTES_PER_DAY)
        numbers = _date_numbers(day_ordinals)
        return np.where(usable, numbers, np.nan), np.where(usable, minute, np.nan)

    def minute_shift(self, step=1):
        """The shift in minutes as place applies it: rounded to a whole number of steps."""
        return step * round(self.shift * 60 / step)

    def column_days(self, date):
        """(low, high) bounds of the Date column (yyyymmdd, high not included) of the records that lie on the axis's
        day date (yyyymmdd)."""
        day, offset = to_date(date), self.shift * 60
        first = day + datetime.timedelta(days=math.floor(-offset / MINUTES_PER_DAY))
        last = day + datetime.timedelta(days=math.floor((MINUTES_PER_DAY - 1 - offset) / MINUTES_PER_DAY))
        return to_number(first), to_number(last + datetime.timedelta(days=1))

    def days_note(self):
        """What a day of the report is, for its pages."""
        if self.shifted:
            return (f"A day runs from midnight to midnight of {self.name} ({self.column_name} "
                    f"{self.shift:+.2f} h for the site's longitude), so its daylight is never cut in two: the "
                    f"carpets, month pages, daily flag rates and day pages count the same days.")
        return (f"A day runs from midnight to midnight of the Time column ({self.column_name}): the carpets, month "
                "pages, daily flag rates and day pages count the same days.")

    def place_moments(self, moments):
        """The axis's yyyymmdd date and hours of day of UTC moments (NumPy datetime64), as place puts the records
        of those moments."""
        minutes = (np.asarray(moments, dtype="datetime64[m]").astype(np.int64) + round(self.column_ahead * 60)
                   + self.minute_shift())
        days, minute = np.divmod(minutes, MINUTES_PER_DAY)
        epoch = datetime.date(1970, 1, 1).toordinal()
        return _date_numbers(days + epoch).astype(np.int64), minute / 60

    def column_hours(self, hours):
        """The Time column's hour of the axis's hour (for a second axis)."""
        return hours - self.shift


def _minutes(times):
    hhmm = np.asarray(times, dtype=float)
    minutes = np.floor(hhmm / 100) * 60 + np.mod(hhmm, 100)
    fine = np.isfinite(hhmm) & (hhmm >= 0) & (np.mod(hhmm, 100) < 60) & (minutes < MINUTES_PER_DAY)
    return np.where(fine, minutes, np.nan)


def _date_numbers(ordinals):
    unique, which = np.unique(ordinals, return_inverse=True)
    numbers = [to_number(datetime.date.fromordinal(int(o))) if o > 0 else 0 for o in unique]
    return np.array(numbers, dtype=float)[which]


def zone_hours(east_longitude):
    """Hours east of UTC of the standard time of the zone meridian nearest to the longitude (a multiple of 15
    degrees; half a zone rounds away from Greenwich)."""
    return math.copysign(math.trunc((abs(east_longitude) + 7.5) / 15), east_longitude)


def utc_axis(column_name="UTC", column_ahead=0.0):
    return TimeAxis(0.0, column_name, column_name, column_ahead)


def solar_axis(east_longitude, times_are_utc):
    """Local mean solar time: UTC + longitude / 15 h."""
    column = "UTC" if times_are_utc else "local standard time"
    to_utc = 0.0 if times_are_utc else -zone_hours(east_longitude)
    return TimeAxis(to_utc + east_longitude / 15.0, "local mean solar time", column, -to_utc)
