"""Reader of the flag-count summary skyflag.asc: one row of 67 counters per processed data file."""

from dataclasses import dataclass

import numpy as np

DATE_WIDTH = 8
COUNT_WIDTH = 6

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


@dataclass
class Summary:
    path: str
    dates: np.ndarray  # one per row, NaN when unreadable
    counts: np.ndarray  # rows x counters, NaN where a count did not fit its field

    def column(self, title):
        return self.counts[:, COUNTER_TITLES.index(title)]


def is_summary_header(header):
    return header.startswith(HEADER_START)


def parse_row(line):
    """Date and counters of one summary row (text): an 8-column date, then 6 columns per counter."""
    date = _count(line[:DATE_WIDTH])
    counts = [
        _count(line[DATE_WIDTH + i * COUNT_WIDTH:DATE_WIDTH + (i + 1) * COUNT_WIDTH])
        for i in range(len(COUNTER_TITLES))
    ]
    return date, counts


def _count(text):
    text = text.strip()
    try:
        return float(int(text))
    except ValueError:  # blank, or asterisks for a count too large for its field
        return np.nan


def read_summary(path):
    with open(path, "rb") as stream:
        lines = [line.decode("latin-1") for line in stream.read().splitlines()]
    if not lines or not is_summary_header(lines[0]):
        raise ValueError(f"{path}: not a flag-count summary (its first line is not the counter-title line)")
    rows = [parse_row(line) for line in lines[1:] if line.strip()]
    dates = np.array([date for date, _ in rows], dtype=float)
    counts = np.array([counts for _, counts in rows], dtype=float).reshape(len(rows), len(COUNTER_TITLES))
    return Summary(str(path), dates, counts)
