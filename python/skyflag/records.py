"""Readers of the run's output files: the record files (per-file outputs and skyflag.all, short or long) and the
flag-count summary skyflag.asc."""

import numpy as np
import pandas as pd

from . import _engine
from .frame import counter_titles

EXTRA_WIDTH = 12
MISSING_AT_OR_BELOW = -999.0  # -9999.0 and other missing markers, never a measurement
DATE_WIDTH = 8
COUNT_WIDTH = 6


def _layout(long):
    """[(title, start, width, kind)] of the record line."""
    fields, start = [], 0
    for title, width, _, kind in _engine.record_fields(long):
        fields.append((title, start, width, kind))
        start += width
    return fields, start


def _titles_text(fields):
    return "".join(title.rjust(width) for title, _, width, _ in fields)


def _lines(path):
    with open(path, "rb") as stream:
        text = stream.read()
    lines = text.replace(b"\r\n", b"\n").replace(b"\r", b"\n").split(b"\n")
    header = lines[0].decode("latin-1") if lines else ""
    return header, [line for line in lines[1:] if line.strip()]


def _numbers(grid, start, width):
    """The numbers of one fixed-width field over the lines (a byte grid); NaN for a blank field or asterisks
    (a value too wide for its field)."""
    cells = np.ascontiguousarray(grid[:, start:start + width]).view(f"S{width}").ravel()
    unreadable = (np.char.strip(cells) == b"") | (np.char.find(cells, b"*") >= 0)
    cells = np.where(unreadable, b"nan", cells)
    try:
        return cells.astype(np.float64)
    except ValueError as error:
        raise ValueError(f"field at columns {start + 1}-{start + width}: {error}") from None


def _clock_offset(settings):
    """What to subtract from the records' clock to get universal time."""
    if settings is None:
        return pd.Timedelta(0)
    return pd.Timedelta(minutes=_engine.record_clock_offset_minutes(settings.as_dict()))


def read_records(path, settings=None):
    """A record file of a run (a per-file output such as 20160101.qdat, or skyflag.all), short or long, as a
    DataFrame: a DatetimeIndex in UTC from the Date and Time columns, every other field by its column title, the
    extra columns by theirs. Values at or below -999 (the missing marker -9999.0) and fields shown as asterisks
    are NaN; the 21 flags are int8 (float64 if one is unreadable).

    The records' times are universal time when the run's ip5 is 1; give the run's settings to have records kept in
    local standard time (ip5 other than 1) converted to UTC."""
    header, lines = _lines(path)
    for long in (True, False):
        fields, length = _layout(long)
        if header.startswith(_titles_text(fields)):
            break
    else:
        raise ValueError(f"{path}: not a QC record file (its first line is not the column-title line)")
    extra_start = length + (1 if long else 0)
    extra_titles = [header[i:i + EXTRA_WIDTH].strip() for i in range(extra_start, len(header), EXTRA_WIDTH)]
    width = length + EXTRA_WIDTH * len(extra_titles)
    grid = np.frombuffer(b"".join(line.ljust(width)[:width] for line in lines), dtype=np.uint8)
    grid = grid.reshape(len(lines), width)
    columns = {}
    for title, start, field_width, kind in fields:
        values = _numbers(grid, start, field_width)
        if kind == "real":
            values[values <= MISSING_AT_OR_BELOW] = np.nan
        elif kind == "flag" or title in ("gflg", "dflg"):
            values = values.astype(np.int8) if not np.isnan(values).any() else values
        columns[title] = values
    for i, title in enumerate(extra_titles):
        values = _numbers(grid, length + i * EXTRA_WIDTH, EXTRA_WIDTH)
        values[values <= MISSING_AT_OR_BELOW] = np.nan
        columns[title or f"extra {i + 1}"] = values
    dates, times = columns.pop("Date"), columns.pop("Time")
    if np.isnan(dates).any() or np.isnan(times).any():
        raise ValueError(f"{path}: record {int(np.argmax(np.isnan(dates) | np.isnan(times))) + 1} has no date "
                         f"or time")
    stamps = pd.to_datetime(dates.astype(np.int64).astype(str), format="%Y%m%d") + pd.to_timedelta(
        (times // 100) * 60 + times % 100, unit="min")
    index = pd.DatetimeIndex(stamps - _clock_offset(settings), name="time").tz_localize("UTC")
    return pd.DataFrame(columns, index=index)


def read_summary(path):
    """The flag-count summary skyflag.asc: one row per data file, its date (yyyymmdd of its last record, as an
    int) and the 67 counters (pqc1 .. totn) as integers (float64 with NaN where a count did not fit its field)."""
    header, lines = _lines(path)
    titles = counter_titles()
    if header.split()[:2] != ["date", titles[0]]:
        raise ValueError(f"{path}: not a flag-count summary (its first line is not the counter-title line)")
    width = DATE_WIDTH + COUNT_WIDTH * len(titles)
    grid = np.frombuffer(b"".join(line.ljust(width)[:width] for line in lines), dtype=np.uint8)
    grid = grid.reshape(len(lines), width)
    columns = {"date": _numbers(grid, 0, DATE_WIDTH)}
    for i, title in enumerate(titles):
        columns[title] = _numbers(grid, DATE_WIDTH + i * COUNT_WIDTH, COUNT_WIDTH)
    for title, values in columns.items():
        if not np.isnan(values).any():
            columns[title] = values.astype(np.int64)
    return pd.DataFrame(columns)
