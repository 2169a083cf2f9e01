"""The records of a run as one table: record files merged, each record once, in time order."""

from dataclasses import dataclass

import numpy as np

from .records import LONG_TITLES


@dataclass
class RecordTable:
    columns: dict  # every title of the long record -> float array (NaN where missing or not written)
    extras: dict  # extra-column title -> float array

    def __len__(self):
        return len(self.columns["Date"])

    def __getitem__(self, title):
        return self.columns[title]

    def has_values(self, title):
        return bool(np.isfinite(self.columns[title]).any())

    def hours(self):
        """Time of day in hours from the hhmm Time column."""
        hhmm = self.columns["Time"]
        return np.floor(hhmm / 100) + np.mod(hhmm, 100) / 60

    def days(self):
        dates = self.columns["Date"]
        return [int(d) for d in np.unique(dates[np.isfinite(dates)])]

    def select(self, mask):
        return RecordTable({k: v[mask] for k, v in self.columns.items()}, {k: v[mask] for k, v in self.extras.items()})

    def day(self, date):
        return self.select(self.columns["Date"] == date)


def merge(record_files):
    """One table of the records of several files. A record (Date and Time) written to more than one file is kept
    once, from a long file when there is one, since the long layout also carries the limits of the tests.
    Records whose date or time cannot be read are left out."""
    ordered = sorted(record_files, key=lambda f: f.variant != "long")
    empty = np.full(0, np.nan)
    columns = {
        title: np.concatenate([f.columns.get(title, np.full(len(f), np.nan)) for f in ordered] or [empty])
        for title in LONG_TITLES
    }
    extra_titles = list(dict.fromkeys(title for f in ordered for title in f.extras))
    extras = {
        title: np.concatenate([f.extras.get(title, np.full(len(f), np.nan)) for f in ordered] or [empty])
        for title in extra_titles
    }
    merged = RecordTable(columns, extras)
    dates, times = merged["Date"], merged["Time"]
    readable = np.flatnonzero(np.isfinite(dates) & np.isfinite(times))
    keys = dates[readable] * 10000 + times[readable]
    _, first = np.unique(keys, return_index=True)  # sorted by date and time, first occurrence of each
    return merged.select(readable[first])
