"""Reader of the flag-count summary skyflag.asc (skyflag.read_summary, and the reports of skyflag.plot and
skyflag.batch): a header line naming the counters, then one row per finished data file holding its date in 8 columns and each counter in 6 columns,
right-justified. The fields are cut at their columns, not split at blanks: a count may fill its whole field, and one
too large for it is written as asterisks."""

import re
from dataclasses import dataclass

import numpy as np
import pandas as pd

from . import _memory_qc

SUMMARY_FILE = "skyflag.asc"
_LAYOUTS = _memory_qc.layouts()
DATE_WIDTH = _LAYOUTS["summary_date_width"]
COUNT_WIDTH = _LAYOUTS["summary_count_width"]
FIELD = re.compile(r"-?\d+|\*+")

# What each counter counts, from the engine's table: the failure counters (the flag and code each follows) and
# those of the values tested and records read.
_COUNTERS = _memory_qc.counter_table()
FAILURE_COUNTERS = {title: meaning for title, _, kind, meaning in _COUNTERS if kind not in ("tested", "records")}
TESTED_COUNTERS = {title: meaning for title, _, kind, meaning in _COUNTERS if kind in ("tested", "records")}

COUNTER_TITLES = tuple(title for title, _, _, _ in _COUNTERS)
HEADER_START = _LAYOUTS["summary_header"][:DATE_WIDTH + COUNT_WIDTH]


class SummaryError(ValueError):
    """A file that is not laid out as skyflag writes its summary; the message names the file and line."""


@dataclass(frozen=True)
class SummaryText:
    names: tuple  # the counter names of the header line, in the order of the fields
    rows: tuple  # per data file: its date, then its counters, each as written without its blanks


def is_summary_header(header):
    return header.startswith(HEADER_START)


def read_names(path):
    """The counter names of a summary, or None when it has no readable summary header."""
    try:
        with open(path, encoding="latin-1", newline="") as stream:
            return _names(stream.readline().rstrip("\r\n"))
    except (OSError, SummaryError):
        return None


def read_text(path):
    """The fields of a summary as written; FileNotFoundError when there is none, SummaryError naming the file and
    line when it is not a summary."""
    with open(path, encoding="latin-1", newline="") as stream:
        lines = stream.read().splitlines()
    try:
        names = _names(lines[0] if lines else "")
    except SummaryError as error:
        raise SummaryError(f"{path} line 1: {error}") from None
    rows = tuple(_row(line, len(names), f"{path} line {number}")
                 for number, line in enumerate(lines[1:], start=2) if line.strip())
    return SummaryText(names, rows)


def read_summary(path):
    """The flag-count summary skyflag.asc: one row per data file, its date (yyyymmdd of its last record) and every
    counter of the header line (pqc1 .. totn), as integers (float64 with NaN where a field holds asterisks: a
    count too large for it). Raises SummaryError (a ValueError) naming the file and line when it is not laid out
    as skyflag writes it.

    Args:
        path: the summary file (str or path-like).

    Returns:
        pandas.DataFrame: a row per data file, the columns date, pqc1 .. totn.

    Raises:
        FileNotFoundError: there is no such file.
        ValueError: a file not laid out as skyflag writes its summary (its SummaryError names the file and line).

    Example:
        >>> summary = skyflag.read_summary("alamosa/skyflag.asc")
        >>> summary[["date", "eqc1", "totn"]]
               date  eqc1  totn
        0  20160101    20  1440
    """
    text = read_text(path)
    numbers = np.array([[np.nan if "*" in field else float(field) for field in row] for row in text.rows],
                       dtype=float).reshape(len(text.rows), 1 + len(text.names))
    columns = {}
    for title, values in zip(("date", *text.names), numbers.T):
        columns[title] = values if np.isnan(values).any() else values.astype(np.int64)
    return pd.DataFrame(columns)


def _names(header):
    titles = header.split()
    if len(titles) < 2 or titles[0] != "date":
        raise SummaryError("not the header line of a flag-count summary")
    return tuple(titles[1:])


def _row(line, counters, where):
    widths = [DATE_WIDTH] + [COUNT_WIDTH] * counters
    fields, start = [], 0
    for width in widths:
        fields.append(line[start:start + width].strip())
        start += width
    if line[start:].strip() or not all(FIELD.fullmatch(field) for field in fields):
        raise SummaryError(f"{where}: not a row of a date and {counters} counters")
    return tuple(fields)
