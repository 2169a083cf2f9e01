"""The records of a run as one table: record files merged, each record once, in time order.

A column is read from the files when it is first asked for, and only for the records of the table, so a table
of one day reads one day of lines and a table of the run reads only the columns that are drawn.
"""

import numpy as np

from .dates import to_date
from ..records import LONG_TITLES


class RecordTable:
    def __init__(self, files, file_numbers, rows, columns, left_out=0):
        self._files = files  # RecordFile per file number
        self._file_numbers = file_numbers  # per record: the file it is read from
        self._rows = rows  # per record: its row in that file
        self._columns = columns  # title -> float array, NaN where missing (the columns read so far)
        self._extras = {}
        self.left_out = left_out  # records of the files that are not in the table: no date and time of a moment

    def __len__(self):
        return len(self._rows)

    def __getitem__(self, title):
        if title not in self._columns:
            self.load([title])
        return self._columns[title]

    def load(self, titles, progress=None):
        """Reads the given record columns that are not read yet, in one pass over each file; progress(bytes) is
        called as the files are read."""
        unknown = set(titles) - set(LONG_TITLES)
        if unknown:
            raise KeyError(f"no record column {sorted(unknown)}")
        self._columns.update(self._read([t for t in titles if t not in self._columns], False, progress))

    def bytes_to_read(self):
        """The bytes of the files the records are read from."""
        return sum(f.size for n, f in enumerate(self._files) if (self._file_numbers == n).any())

    def _read(self, titles, extras, progress=None):
        columns = {t: np.full(len(self), np.nan) for t in titles}
        for number, record_file in enumerate(self._files):
            chosen = np.flatnonzero(self._file_numbers == number)
            if titles and len(chosen):
                chosen = chosen[np.argsort(self._rows[chosen], kind="stable")]  # the file read from start to end
                for title, values in record_file.read(titles, self._rows[chosen], extras, progress).items():
                    columns[title][chosen] = values
        return columns

    @property
    def extras(self):
        """Extra-column title -> values, over the extra columns of every file (NaN in a file without it)."""
        titles = list(dict.fromkeys(t for f in self._files for t in f.extra_fields))
        self._extras.update(self._read([t for t in titles if t not in self._extras], True))
        return {t: self._extras[t] for t in titles}

    def has_values(self, title):
        return bool(np.isfinite(self[title]).any())

    def hours(self):
        """Time of day in hours from the hhmm Time column."""
        hhmm = self["Time"]
        return np.floor(hhmm / 100) + np.mod(hhmm, 100) / 60

    def days(self):
        return [int(d) for d in np.unique(self["Date"])]

    def select(self, chosen):
        """The table of some records (a mask or positions), with the columns read so far."""
        chosen = np.flatnonzero(chosen) if np.asarray(chosen).dtype == bool else np.asarray(chosen)
        return RecordTable(self._files, self._file_numbers[chosen], self._rows[chosen],
                           {t: v[chosen] for t, v in self._columns.items()})

    def day(self, date):
        return self.select(self["Date"] == date)


def merge(record_files):
    """One table of the records of several files. A record (Date and Time) written to more than one file is kept
    once, from a long file when there is one, since the long layout also carries the limits of the tests.
    Records whose date or time cannot be read, or whose date names no calendar day, are left out."""
    files = sorted(record_files, key=lambda f: f.variant != "long")
    file_numbers = np.concatenate([np.full(len(f), n) for n, f in enumerate(files)] or [np.zeros(0, int)])
    rows = np.concatenate([np.arange(len(f)) for f in files] or [np.zeros(0, int)])
    dates = np.concatenate([f.dates for f in files] or [np.zeros(0)])
    times = np.concatenate([f.times for f in files] or [np.zeros(0)])
    readable = np.isfinite(dates) & np.isfinite(times)
    days, which = np.unique(np.where(readable, dates, 0), return_inverse=True)
    readable = np.flatnonzero(readable & np.array([to_date(d) is not None for d in days], dtype=bool)[which])
    _, first = np.unique(dates[readable] * 10000 + times[readable], return_index=True)  # in time order
    chosen = readable[first]
    return RecordTable(files, file_numbers[chosen], rows[chosen], {"Date": dates[chosen], "Time": times[chosen]},
                       left_out=len(dates) - len(readable))
