"""Dates of the records: yyyymmdd numbers and the calendar days they name."""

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
