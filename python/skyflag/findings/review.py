"""The scientist's verdicts: the review file findings-review.csv in the working directory.

A CSV file with the header line first,last,quantity,verdict,cause,note; lines starting with # are comments. Each
row marks a span of minutes (a finding's first and last, or any other): first and last in ISO 8601 (UTC; a time
without a zone is UTC), the quantity it is about (a quantity such as GSW, several joined by / as the findings write
them, or empty for every quantity), the verdict (confirmed, or false-alarm), for a confirmed fault its cause (one
of the causes' names), and a note in words. skyflag never writes it; a person does, with any editor.

A finding keeps the verdict of a row when the row is about one of its quantities (or about every quantity) and the
row's span covers at least half of the finding's minutes from its first to its last: so a finding found again by a
later run, a little longer or shorter, keeps its verdict, and a verdict over a month covers the findings inside it.
Where several rows match, the last in the file holds."""

import csv
import os
from dataclasses import dataclass

import numpy as np
import pandas as pd

from .causes import CAUSES

REVIEW_FILE = "findings-review.csv"
HEADER = ("first", "last", "quantity", "verdict", "cause", "note")
VERDICTS = ("confirmed", "false-alarm")
# The codes of the verdict variables of a netCDF file: 0 no verdict, a confirmed fault by its cause, a false alarm.
NO_VERDICT = 0
FALSE_ALARM = len(CAUSES) + 1
VERDICT_MEANINGS = ("no_verdict",) + tuple(f"confirmed_{c.replace('-', '_')}" for c in CAUSES) + ("false_alarm",)


class ReviewError(ValueError):
    """A review file that cannot be read: the message names the file and the line."""


@dataclass(frozen=True)
class Verdict:
    first: int  # minutes since 1970 UTC
    last: int
    quantities: tuple  # empty: every quantity
    verdict: str
    cause: str
    note: str

    def covers(self, quantity):
        return not self.quantities or any(q in self.quantities for q in quantity.split("/"))

    @property
    def code(self):
        return FALSE_ALARM if self.verdict == "false-alarm" else CAUSES.index(self.cause) + 1


def read_review(path):
    """The verdicts of a review file, in its order; [] when there is no such file. Raises ReviewError."""
    if os.path.isdir(path):
        path = os.path.join(path, REVIEW_FILE)
    if not os.path.exists(path):
        return []
    with open(path, newline="", encoding="utf-8") as stream:
        lines = [(n, line) for n, line in enumerate(stream, start=1) if line.strip() and not line.startswith("#")]
    rows = list(csv.reader([line for _, line in lines]))
    if not rows or tuple(c.strip() for c in rows[0]) != HEADER:
        raise ReviewError(f"{path}, line {lines[0][0] if lines else 1}: the first line must be the header "
                          f"{','.join(HEADER)}")
    return [_verdict(path, number, row) for (number, _), row in zip(lines[1:], rows[1:])]


def _verdict(path, number, row):
    where = f"{path}, line {number}"
    if len(row) != len(HEADER):
        raise ReviewError(f"{where}: {len(row)} fields, not the {len(HEADER)} of the header {','.join(HEADER)}")
    first, last, quantity, verdict, cause, note = (c.strip() for c in row)
    times = []
    for name, text in (("first", first), ("last", last)):
        try:
            stamp = pd.Timestamp(text)
        except ValueError:
            stamp = pd.NaT
        if pd.isna(stamp):
            raise ReviewError(f"{where}: {name} {text!r} is not a time in ISO 8601 (2024-05-10T01:15Z)")
        stamp = stamp.tz_localize("UTC") if stamp.tzinfo is None else stamp.tz_convert("UTC")
        times.append(int(stamp.value // (60 * 10**9)))
    if times[1] < times[0]:
        raise ReviewError(f"{where}: last {last} is before first {first}")
    if verdict not in VERDICTS:
        raise ReviewError(f"{where}: verdict {verdict!r} is not one of {', '.join(VERDICTS)}")
    if verdict == "confirmed" and cause not in CAUSES:
        raise ReviewError(f"{where}: a confirmed fault needs its cause, one of {', '.join(CAUSES)} (not {cause!r})")
    if verdict == "false-alarm" and cause:
        raise ReviewError(f"{where}: a false alarm has no cause (found {cause!r})")
    quantities = tuple(q for q in quantity.split("/") if q) if quantity not in ("", "*", "all") else ()
    return Verdict(times[0], times[1], quantities, verdict, cause, note)


def verdict_of(verdicts, first, last, quantity):
    """The verdict a finding keeps, or None."""
    kept = None
    for verdict in verdicts:
        overlap = min(last, verdict.last) - max(first, verdict.first) + 1
        if verdict.covers(quantity) and 2 * overlap >= last - first + 1:
            kept = verdict
    return kept


def verdict_names(verdicts, quantities):
    """The verdict variables the verdicts make beside records of these quantities: "verdict" for the rows about
    every quantity, "verdict_Q" for each quantity Q of quantities that a row names."""
    names = []
    for verdict in verdicts:
        names += ["verdict"] if not verdict.quantities else \
            [f"verdict_{q}" for q in verdict.quantities if q in quantities]
    return list(dict.fromkeys(names))


def verdict_codes(verdicts, minutes, quantities):
    """{verdict variable name: the int8 code of each minute (minutes since 1970 UTC)}; a later row overrides an
    earlier one."""
    minutes = np.asarray(minutes, dtype=np.int64)
    variables = {name: np.zeros(len(minutes), dtype=np.int8) for name in verdict_names(verdicts, quantities)}
    for verdict in verdicts:
        within = (minutes >= verdict.first) & (minutes <= verdict.last)
        for name in verdict_names([verdict], quantities):
            variables[name][within] = verdict.code
    return variables


def verdict_quantity(name):
    """The quantity a verdict variable is about, None for every quantity."""
    return name.split("_", 1)[1] if "_" in name else None


def verdict_attributes(name):
    """The attributes of a verdict variable."""
    about = verdict_quantity(name) or "every quantity"
    return {"long_name": f"the scientist's verdict on the minute, for {about}, from {REVIEW_FILE}",
            "standard_name": "status_flag",
            "flag_values": np.arange(len(VERDICT_MEANINGS), dtype=np.int8),
            "flag_meanings": " ".join(VERDICT_MEANINGS)}
