"""The records of a run: record files merged, each record once, in time order, read a span of days at a time.

RunRecords knows where each day's records lie in the files (a few numbers per day), so the records of a month or of
a day are read without holding the run's records in memory. A RecordTable holds the records of such a span; a
column is read from the files when it is first asked for, and only for the records of the table.
"""

import numpy as np

from .dates import to_date
from ..records import LONG_TITLES, DaySpans


class RecordTable:
    def __init__(self, files, file_numbers, rows, columns, left_out=0, repeated=0):
        self._files = files  # RecordFile per file number
        self._file_numbers = file_numbers  # per record: the file it is read from
        self._rows = rows  # per record: its row in that file
        self._columns = columns  # title -> float array, NaN where missing (the columns read so far)
        self._extras = {}
        self.left_out = left_out  # records of the files that are not in the table: no date and time of a moment
        self.repeated = repeated  # records left out as an earlier record of their file has their date and time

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

    def select(self, chosen):
        """The table of some records (a mask or positions), with the columns read so far."""
        chosen = np.flatnonzero(chosen) if np.asarray(chosen).dtype == bool else np.asarray(chosen)
        return RecordTable(self._files, self._file_numbers[chosen], self._rows[chosen],
                           {t: v[chosen] for t, v in self._columns.items()})


class RunRecords:
    """The records of several files, each record (Date and Time) once: a record written to more than one file is
    kept from a long file when there is one, since the long layout also carries the limits of the tests (with
    long_first False, from a short one: a reader that needs no limit reads a third of the bytes). Records whose date
    or time cannot be read, or whose date names no calendar day, are left out."""

    def __init__(self, record_files, long_first=True):
        self._files = sorted(record_files, key=lambda f: (f.variant == "long") != long_first)
        spans = DaySpans.joined([f.days for f in self._files])
        file_numbers = np.repeat(np.arange(len(self._files)), [len(f.days.dates) for f in self._files])
        calendar_day = _names_a_day(spans.dates)
        # The spans of calendar days, by day, then file, then record.
        order = np.flatnonzero(calendar_day)[np.argsort(spans.dates[calendar_day], kind="stable")]
        self._dates, self._file_numbers = spans.dates[order], file_numbers[order]
        self._firsts, self._ends = spans.firsts[order], spans.ends[order]
        unnamed = (spans.ends - spans.firsts)[~calendar_day].sum()
        self.left_out = int(unnamed) + spans.unreadable
        self.days = np.unique(self._dates.astype(np.int64))  # yyyymmdd of each day with records
        self.times = spans.times  # distinct Time values

    def __bool__(self):
        return len(self._dates) > 0

    def bytes_to_read(self):
        """The bytes of the files the records are read from."""
        return sum(f.size for n, f in enumerate(self._files) if (self._file_numbers == n).any())

    def months(self):
        """(low, high) yyyymmdd bounds of each month with records, for table."""
        return [(month * 100, month * 100 + 100) for month in np.unique(self.days // 100).tolist()]

    def table(self, low=-np.inf, high=np.inf, progress=None):
        """The RecordTable of the records dated from low up to, not including, high (yyyymmdd), with their Date and
        Time read; progress(bytes) as the files are read."""
        first, end = np.searchsorted(self._dates, [low, high])
        numbers, firsts, ends = self._file_numbers[first:end], self._firsts[first:end], self._ends[first:end]
        lengths = ends - firsts
        file_numbers, dates = np.repeat(numbers, lengths), np.repeat(self._dates[first:end], lengths)
        rows = np.repeat(firsts - np.cumsum(lengths) + lengths, lengths) + np.arange(lengths.sum())
        order = np.lexsort((rows, file_numbers))  # a record seen first in a long file, then early in its file
        file_numbers, rows, dates = file_numbers[order], rows[order], dates[order]
        read = RecordTable(self._files, file_numbers, rows, {"Date": dates})  # a span has one Date
        read.load(["Time"], progress)
        moments = dates * 10000 + read["Time"]
        _, chosen = np.unique(moments, return_index=True)  # in time order
        in_its_file = len(np.unique(moments.astype(np.int64) * len(self._files) + file_numbers))
        return RecordTable(self._files, file_numbers[chosen], rows[chosen],
                           {"Date": dates[chosen], "Time": read["Time"][chosen]}, left_out=self.left_out,
                           repeated=len(rows) - in_its_file)


def _names_a_day(dates):
    days, which = np.unique(dates, return_inverse=True)
    return np.array([to_date(d) is not None for d in days], dtype=bool)[which]


def merge(record_files):
    """The RecordTable of all records of several files (see RunRecords)."""
    return RunRecords(record_files).table()
