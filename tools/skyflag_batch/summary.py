"""Reading a working directory's flag-count summary skyflag.asc: a header line naming the counters, then one row
per finished data file holding its date in 8 columns and each counter in 6 columns, right-justified. The fields are
cut at their columns, not split at blanks: a count may fill its whole field, and one too large for it is written as
asterisks."""

import re
from dataclasses import dataclass
from pathlib import Path

SUMMARY = "skyflag.asc"
DATE_WIDTH = 8
COUNT_WIDTH = 6
FIELD = re.compile(r"-?\d+|\*+")


class SummaryError(Exception):
    """A summary that is not laid out as skyflag writes it."""


@dataclass(frozen=True)
class Summary:
    names: tuple  # the counter names of the header line, in the order of the fields
    rows: tuple  # per data file: its date, then its counters, each as written without its blanks


def read_names(directory):
    """The counter names of the directory's summary, or None when it has no readable summary header."""
    try:
        with open(Path(directory) / SUMMARY, encoding="latin-1", newline="") as stream:
            return _names(stream.readline())
    except (OSError, SummaryError):
        return None


def read_summary(directory):
    """The summary of the directory; FileNotFoundError when it has none, SummaryError naming the file and line
    when it is not a summary."""
    path = Path(directory) / SUMMARY
    with open(path, encoding="latin-1", newline="") as stream:
        lines = stream.read().splitlines()
    try:
        names = _names(lines[0] if lines else "")
    except SummaryError as error:
        raise SummaryError(f"{path} line 1: {error}") from None
    rows = tuple(_row(line, len(names), f"{path} line {number}")
                 for number, line in enumerate(lines[1:], start=2) if line.strip())
    return Summary(names, rows)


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
