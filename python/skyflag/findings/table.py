"""The findings as a table: a pandas DataFrame, one row per finding in ranked order, and its CSV file
findings.csv.

Columns (the man page skyflag-findings(1) says the same):
  first, last     the first and last minute (UTC; ISO 8601 in the file, e.g. 2024-05-10T02:38Z)
  quantity        the quantity judged (GSW, ...; several joined by /), or the quantities an outage misses
  tests           the tests that failed, by name, with their flags
  codes           each flag code with its meaning and its minutes, most minutes first
  minutes         the minutes flagged (for a pattern the minutes it affects, for an outage its length)
  sun             day, twilight or night: where most of the minutes lie
  severity        5 (most severe) to 1
  cause           night-offset, tracker, shading, dome, clock, calibration, outage, spike, pyrgeometer or unknown
  evidence        what chose the cause, in words with its figures
  page            the report's page of the day that shows it, from the working directory
  family          the most severe family of the codes (physically possible, comparison, tracker, extremely rare,
                  pyrgeometer, configurable); empty for a pattern without flags and an outage
  second_cause    a second cause where the evidence is split, else empty
  day             the day of the page (local mean solar time), yyyy-mm-dd
  verdict         the scientist's verdict kept from the review file: confirmed, false-alarm or empty
  verdict_cause   the cause the scientist confirmed
  verdict_note    the scientist's note
"""

import csv

import pandas as pd

from ..atomic_write import atomic_write
from .review import verdict_of

COLUMNS = ("first", "last", "quantity", "tests", "codes", "minutes", "sun", "severity", "cause", "evidence", "page",
           "family", "second_cause", "day", "verdict", "verdict_cause", "verdict_note")
FINDINGS_FILE = "findings.csv"
TIME_FORMAT = "%Y-%m-%dT%H:%MZ"


def frame(findings, settings, verdicts=()):
    """The DataFrame of Findings (ranked), with the verdicts they keep."""
    rows = []
    for finding in findings:
        page, day = finding.page(settings)
        kept = verdict_of(verdicts, finding.first, finding.last, finding.quantity)
        rows.append((finding.first, finding.last, finding.quantity, finding.tests, finding.codes, finding.minutes,
                     finding.sun, finding.severity, finding.cause, finding.evidence, page, finding.family,
                     finding.second_cause, day, kept.verdict if kept else "", kept.cause if kept else "",
                     kept.note if kept else ""))
    table = pd.DataFrame(rows, columns=list(COLUMNS))
    for column in ("first", "last"):
        table[column] = pd.to_datetime(table[column].astype("int64") * 60, unit="s", utc=True)
    table["minutes"] = table["minutes"].astype("int64")
    table["severity"] = table["severity"].astype("int64")
    return table


def write_csv(table, path):
    """findings.csv: the table's rows with the times in ISO 8601, written whole or not at all."""
    with atomic_write(path) as staged:
        with open(staged, "w", newline="", encoding="utf-8") as stream:
            writer = csv.writer(stream, lineterminator="\n")
            writer.writerow(COLUMNS)
            for row in table.itertuples(index=False):
                values = list(row)
                values[0], values[1] = values[0].strftime(TIME_FORMAT), values[1].strftime(TIME_FORMAT)
                writer.writerow(values)
