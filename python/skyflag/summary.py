"""Reader of the flag-count summary skyflag.asc (skyflag.read_summary, and the reports of skyflag.plot and
skyflag.batch): a header line naming the counters, then one row per finished data file holding its date in 8 columns and each counter in 6 columns,
right-justified. The fields are cut at their columns, not split at blanks: a count may fill its whole field, and one
too large for it is written as asterisks."""

import re
from dataclasses import dataclass

import numpy as np
import pandas as pd

SUMMARY_FILE = "skyflag.asc"
DATE_WIDTH = 8
COUNT_WIDTH = 6
FIELD = re.compile(r"-?\d+|\*+")

# What each failure counter counts (the flag and code it follows).
FAILURE_COUNTERS = {
    "pqc1": "GSW below physically possible min", "pqc2": "GSW above physically possible max",
    "pqc3": "DIF below physically possible min or Rayleigh limit", "pqc4": "DIF above physically possible max",
    "pqc5": "DIR below physically possible min", "pqc6": "DIR above physically possible max",
    "pqc7": "SWup below physically possible min", "pqc8": "SWup above physically possible max",
    "pqc9": "LWdn below physically possible min", "pqc10": "LWdn above physically possible max",
    "pqc11": "LWup below physically possible min", "pqc12": "LWup above physically possible max",
    "eqc1": "GSW below extremely rare min", "eqc2": "GSW above extremely rare max",
    "eqc3": "DIF below extremely rare min", "eqc4": "DIF above extremely rare max",
    "eqc5": "DIR below extremely rare min", "eqc6": "DIR above extremely rare max",
    "eqc7": "SWup below extremely rare min", "eqc8": "SWup above extremely rare max",
    "eqc9": "LWdn below extremely rare min", "eqc10": "LWdn above extremely rare max",
    "eqc11": "LWup below extremely rare min", "eqc12": "LWup above extremely rare max",
    "nqc1": "GSW / (DIR + DIF) outside its bounds", "nqc2": "DIF / GSW above its bound",
    "nqc3": "sun tracker off the sun", "nqc4": "SWup above downwelling shortwave + 25",
    "nqc5": "LWdn below extremely rare min from Ta", "nqc6": "LWdn above extremely rare max from Ta",
    "nqc7": "LWup below extremely rare min from Ta", "nqc8": "LWup above extremely rare max from Ta",
    "nqc9": "LWdn too far below LWup (extremely rare)", "nqc10": "LWdn too far above LWup (extremely rare)",
    "cqc1": "GSW above configurable max", "cqc2": "DIF above configurable max",
    "cqc3": "DIR above configurable max", "cqc4": "SWup above configurable max",
    "cqc5": "LWdn below configurable min", "cqc6": "LWdn above configurable max",
    "cqc7": "LWup below configurable min", "cqc8": "LWup above configurable max",
    "cqc9": "SWup above albedo limit, no snow", "cqc10": "SWup above albedo limit, snow",
    "cqc11": "LWdn below configurable min from Ta", "cqc12": "LWdn above configurable max from Ta",
    "cqc13": "LWup below configurable min from Ta", "cqc14": "LWup above configurable max from Ta",
    "cqc15": "LWdn too far below LWup (configurable)", "cqc16": "LWdn too far above LWup (configurable)",
    "cqc17": "pyrgeometer temperature off AvgLWT or Ta", "cqc18": "pyrgeometer case minus dome out of range",
    "cqc19": "Ta out of range or off AvgLWT",
}

TESTED_COUNTERS = {
    "tq1": "GSW present", "tq2": "DIF present", "tq3": "DIR present",
    "tq4": "SWup present", "tq5": "LWdn present", "tq6": "LWup present",
    "tn1": "GSW / (DIR + DIF) tested", "tn2": "DIF / GSW tested", "tn4": "SWup against shortwave down tested",
    "tn5&6": "LWdn against Ta tested", "tn7&8": "LWup against Ta tested", "tn9&10": "LWdn against LWup tested",
    "tc13": "Ta present", "totn": "records read",
}

COUNTER_TITLES = tuple(FAILURE_COUNTERS) + tuple(TESTED_COUNTERS)
HEADER_START = "  date    pqc1"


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
    as skyflag writes it."""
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
