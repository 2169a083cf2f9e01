"""Dates of the records: yyyymmdd numbers and the calendar days they name. Only the standard library is imported
here: the commands parse their --days with it before they check that NumPy is there."""

import datetime


def to_date(yyyymmdd):
    """The calendar date of a yyyymmdd number, or None when it names no date."""
    try:
        number = int(yyyymmdd)
        return datetime.date(number // 10000, number // 100 % 100, number % 100)
    except (ValueError, OverflowError):
        return None


def to_number(date):
    return date.year * 10000 + date.month * 100 + date.day


def day_label(yyyymmdd):
    """A date for people, e.g. "Fri 01 Jan 2016"."""
    day = to_date(yyyymmdd)
    return f"{day:%a %d %b %Y}" if day else str(yyyymmdd)


def clock_minutes(dates, times):
    """Minutes since 1970-01-01 00:00 of yyyymmdd dates and hhmm times on the clock the records are kept in: less
    the run's record clock offset, universal time."""
    import numpy as np
    days, which = np.unique(np.asarray(dates).astype(np.int64), return_inverse=True)
    first_minutes = np.array([f"{d // 10000:04d}-{d // 100 % 100:02d}-{d % 100:02d}" for d in days],
                             dtype="datetime64[D]").astype(np.int64) * 1440
    return first_minutes[which] + (times // 100).astype(np.int64) * 60 + (times % 100).astype(np.int64)
