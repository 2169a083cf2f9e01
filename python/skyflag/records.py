"""Reader of the fixed-layout QC record files (per-file outputs and skyflag.all): read_records for a whole file
as a DataFrame, read_record_file for reading a file's fields record range by record range (the report draws a
decade month by month with it, without holding the decade in memory).

Every field is right-justified in a fixed width, so lines are cut at the known field boundaries rather than split
on blanks: a value may fill its whole field, and a value that did not fit is written as asterisks. Both count as
data of the line; asterisks and blank fields read as missing (NaN).

The records of a file written by skyflag all have the same length, so record n starts at a known byte: such a file
is read in blocks of lines straight from the disk, only the fields asked for and only the records asked for, and
never held in memory whole, whether its lines end in CR LF or LF. A file whose lines differ in length (edited by
hand) is streamed as well: one pass notes where each line starts and ends, and its lines are read in blocks and
padded to one length. Lines end in LF or CR LF; blank lines are skipped.
"""

from dataclasses import dataclass

import numpy as np
import pandas as pd

from . import _memory_qc
from .columns import extra_column_names
from .numbers import field_values

_LAYOUTS = _memory_qc.layouts()
EXTRA_WIDTH = _LAYOUTS["extra_width"]
EXTRA_DECIMALS = _LAYOUTS["extra_decimals"]

# Values at or below this are missing markers (-9999.0 and the like), never measurements.
MISSING_AT_OR_BELOW = -999.0
# Columns with a missing marker of their own: the mean pyrgeometer temperature without a usable temperature.
OWN_MISSING = {"AvgLWT": -9.0}

CR, LF, BLANK = 13, 10, 32
BLOCK_BYTES = 1 << 24  # lines are read from the disk in blocks of about this size
SPAN_BLOCK_ROWS = 1 << 18  # the dates and times of a file are read this many records at a time


@dataclass(frozen=True)
class Field:
    title: str
    start: int
    width: int
    is_value: bool  # a measured or derived quantity, where missing markers apply (not date, time or flag)


def _layout(long):
    """The fields of the record line as the program writes it, and the line's length."""
    fields, start = {}, 0
    for title, width, _, kind in _memory_qc.record_fields(long):
        fields[title] = Field(title, start, width, kind == "real")
        start += width
    return fields, start


SHORT_FIELDS, SHORT_LENGTH = _layout(long=False)
LONG_FIELDS, LONG_LENGTH = _layout(long=True)
SHORT_TITLES, LONG_TITLES = tuple(SHORT_FIELDS), tuple(LONG_FIELDS)
FLAG_TITLES = tuple(title for title, _, _, kind in _memory_qc.record_fields(True) if kind == "flag")
SHORT_TITLE_TEXT = "".join(f.title.rjust(f.width) for f in SHORT_FIELDS.values())
LONG_TITLE_TEXT = "".join(f.title.rjust(f.width) for f in LONG_FIELDS.values())

VARIANTS = {
    # variant: (fields, record length before the extra columns, where the extra titles start in the header)
    "short": (SHORT_FIELDS, SHORT_LENGTH, SHORT_LENGTH + _LAYOUTS["extra_header_gap"][0]),
    "long": (LONG_FIELDS, LONG_LENGTH, LONG_LENGTH + _LAYOUTS["extra_header_gap"][1]),
}


class NotRecordFile(ValueError):
    """The file does not start with the header line of a QC record file."""


def header_variant(header):
    """The record variant a header line announces, or None when it is not a record-file header."""
    if header.startswith(LONG_TITLE_TEXT):
        return "long"
    if header.startswith(SHORT_TITLE_TEXT):
        return "short"
    return None


def extra_titles(header, variant):
    """Titles of the extra columns: 4 blanks and 8 characters each, after the fixed titles."""
    rest = header[VARIANTS[variant][2]:]
    return [rest[i:i + EXTRA_WIDTH].strip() for i in range(0, len(rest), EXTRA_WIDTH)]


def _extra_fields(titles, variant, record_width):
    length = VARIANTS[variant][1]
    count = max(len(titles), -(-(record_width - length) // EXTRA_WIDTH))
    names = extra_column_names(list(titles) + [""] * (count - len(titles)))
    return {name: Field(name, length + i * EXTRA_WIDTH, EXTRA_WIDTH, True) for i, name in enumerate(names)}


def _values(grid, field):
    """Values of one field over the lines of a 2-D byte grid (one row per line)."""
    values = field_values(grid[:, field.start:field.start + field.width])
    if field.is_value:
        values[values <= MISSING_AT_OR_BELOW] = np.nan
    if field.title in OWN_MISSING:
        values[values == OWN_MISSING[field.title]] = np.nan
    return values


def parse_records(lines, variant, titles=()):
    """Columns of record lines (bytes, line ends removed) of one variant; extras named from titles."""
    grid, width = _padded_grid(lines, VARIANTS[variant][1])
    fields = VARIANTS[variant][0]
    extras = _extra_fields(titles, variant, width)
    return ({t: _values(grid, f) for t, f in fields.items()}, {t: _values(grid, f) for t, f in extras.items()})


def _padded_grid(lines, length):
    width = max([length] + [len(line) for line in lines])
    width = length + -(-(width - length) // EXTRA_WIDTH) * EXTRA_WIDTH
    grid = np.frombuffer(b"".join(line.ljust(width)[:width] for line in lines), dtype=np.uint8)
    return grid.reshape(len(lines), width), width


def read_header(path):
    """The first line of a file as text (one character per byte), or "" for an empty file."""
    with open(path, "rb") as stream:
        first = stream.readline()
    first = first.split(b"\r")[0].rstrip(b"\n")  # LF, CR LF or a lone CR end the line
    return first.decode("latin-1")


class UnevenLines(ValueError):
    """The lines of a file are not all as long as its first record (or it changed while it was read)."""


@dataclass
class DaySpans:
    """Where the records of each day lie in a file: runs of consecutive records with one Date, those whose date or
    time cannot be read left out. A file in time order has one span per day, so this stays small however long the
    file is."""
    dates: np.ndarray  # Date of each span
    firsts: np.ndarray  # its first record
    ends: np.ndarray  # the record after its last
    unreadable: int  # records whose date or time cannot be read
    times: np.ndarray  # the distinct Time values of the records in the spans

    @staticmethod
    def of(dates, times, first_row):
        """The spans of consecutive records (the first at first_row) with these dates and times."""
        kept = np.flatnonzero(np.isfinite(dates) & np.isfinite(times))
        starts = np.flatnonzero(np.diff(kept, prepend=-2) != 1) if len(kept) else kept
        starts = np.union1d(starts, np.flatnonzero(np.diff(dates[kept], prepend=np.nan) != 0))
        ends = np.append(starts[1:], len(kept))[:len(starts)]
        return DaySpans(dates[kept][starts], first_row + kept[starts], first_row + kept[ends - 1] + 1,
                        len(dates) - len(kept), np.unique(times[kept]))

    @staticmethod
    def joined(parts):
        def joined_arrays(name, dtype):
            return np.concatenate([getattr(p, name) for p in parts] + [np.zeros(0, dtype)])
        return DaySpans(joined_arrays("dates", float), joined_arrays("firsts", np.int64),
                        joined_arrays("ends", np.int64), sum(p.unreadable for p in parts),
                        np.unique(joined_arrays("times", float)))


class RecordFile:
    """The records of one QC record file. Its dates and times are read when it is opened, a block of records at a
    time, and kept as its DaySpans; other fields are read on request, for the records requested (read, values).
    lines: its UniformLines or IndexedLines."""

    def __init__(self, path, variant, header, lines, progress=None):
        self.path = str(path)
        self.variant = variant
        self._lines = lines
        self.count = lines.count
        self.size = lines.size  # bytes read from the disk for all records
        self.fields = VARIANTS[variant][0]
        self.extra_fields = _extra_fields(extra_titles(header, variant), variant, lines.width)
        parts = []
        for first in range(0, self.count, SPAN_BLOCK_ROWS):
            read = self.read(["Date", "Time"], np.arange(first, min(self.count, first + SPAN_BLOCK_ROWS)),
                             progress=progress)
            parts.append(DaySpans.of(read["Date"], read["Time"], first))
        self.days = DaySpans.joined(parts)

    def __len__(self):
        return self.count

    def read(self, titles, rows, extras=False, progress=None):
        """Columns of the given record titles (or extra-column titles) at the given rows (ascending); NaN for a
        title the file does not have. progress(bytes) is called after each block read from the disk."""
        known = self.extra_fields if extras else self.fields
        wanted = [known[t] for t in titles if t in known]
        columns = {t: np.full(len(rows), np.nan) for t in titles}
        rows = np.asarray(rows, dtype=np.int64)
        for at, grid in self._lines.blocks(rows, VARIANTS[self.variant][1], progress or (lambda _: None)):
            for field in wanted:
                columns[field.title][at] = _values(grid, field)
        return columns

    def line_number(self, row):
        """The line of the file, counted from 1, that holds record row."""
        start, breaks = self._lines.start(row), 0
        with open(self.path, "rb", buffering=0) as stream:
            while start > 0 and (chunk := stream.read(min(start, BLOCK_BYTES))):
                breaks += int(np.count_nonzero(np.frombuffer(chunk, dtype=np.uint8) == LF))
                start -= len(chunk)
        return breaks + 1

    @property
    def columns(self):
        """Every record column of every record."""
        return self.read(list(self.fields), np.arange(self.count))

    @property
    def extras(self):
        return self.read(list(self.extra_fields), np.arange(self.count), extras=True)


def _row_blocks(rows, per_block):
    """(begin, end) positions among rows (ascending) of successive blocks of rows within per_block of the first."""
    begin = 0
    while begin < len(rows):
        end = int(np.searchsorted(rows, rows[begin] + per_block, side="left"))
        yield begin, end
        begin = end


class UniformLines:
    """Lines of one length: line n starts at offset + n * stride; each ends in the ending (CR LF or LF)."""

    def __init__(self, path, offset, stride, ending, count):
        self.path, self._offset, self._stride, self._ending = path, offset, stride, ending
        self.count = count
        self.width = stride - len(ending)
        self.size = offset + count * stride

    def start(self, row):
        return self._offset + row * self._stride

    def blocks(self, rows, _length, progress):
        """(positions among rows, grid of those lines) for successive blocks of the requested lines."""
        stride = self._stride
        per_block = max(1, BLOCK_BYTES // stride)
        buffer = np.empty(per_block * stride, dtype=np.uint8)  # reused: no fresh pages for every block
        ending = np.frombuffer(self._ending, dtype=np.uint8)
        with open(self.path, "rb", buffering=0) as stream:
            for begin, end in _row_blocks(rows, per_block):
                first = rows[begin]
                stream.seek(self._offset + int(first) * stride)
                span = int(rows[end - 1] - first + 1)
                if not _fill(stream, memoryview(buffer)[:span * stride]):
                    raise UnevenLines(f"{self.path}: shorter than when it was opened")
                grid = buffer[:span * stride].reshape(span, stride)
                if (grid[:, stride - len(ending):] != ending).any():
                    raise UnevenLines(f"{self.path}: lines of different lengths")
                progress(span * stride)
                yield slice(begin, end), (grid if span == end - begin else grid[rows[begin:end] - first])


class IndexedLines:
    """Lines of any length, by where each starts and where its text ends (its line end excluded)."""

    def __init__(self, path, starts, ends):
        self.path, self._starts, self._ends = path, starts, ends
        self.count = len(starts)
        self.width = int((ends - starts).max(initial=0))
        self.size = int(ends[-1] - starts[0]) if len(starts) else 0

    def start(self, row):
        return int(self._starts[row])

    def blocks(self, rows, length, progress):
        width = length + -(-max(0, self.width - length) // EXTRA_WIDTH) * EXTRA_WIDTH
        typical = max(1, int(np.median(self._ends - self._starts)) + 2) if self.count else 1
        with open(self.path, "rb", buffering=0) as stream:
            for begin, end in _row_blocks(rows, max(1, BLOCK_BYTES // typical)):
                chosen = rows[begin:end]
                low, high = int(self._starts[chosen[0]]), int(self._ends[chosen[-1]])
                stream.seek(low)
                data = bytearray(high - low)
                if not _fill(stream, memoryview(data)):
                    raise UnevenLines(f"{self.path}: shorter than when it was opened")
                grid = np.full((len(chosen), width), BLANK, dtype=np.uint8)
                for at, (start, stop) in enumerate(zip(self._starts[chosen] - low, self._ends[chosen] - low)):
                    text = data[start:min(stop, start + width)]
                    grid[at, :len(text)] = np.frombuffer(text, dtype=np.uint8)
                progress(high - low)
                yield slice(begin, end), grid


def index_lines(path, offset):
    """IndexedLines of the lines from byte offset on, in one pass over the file in blocks; blank lines are left
    out."""
    starts, ends = [], []
    with open(path, "rb", buffering=0) as stream:
        stream.seek(offset)
        line_start, position, before = offset, offset, 0  # before: the byte ahead of the block
        while chunk := stream.read(BLOCK_BYTES):
            data = np.frombuffer(chunk, dtype=np.uint8)
            breaks = np.flatnonzero(data == LF)
            line_starts = np.concatenate(([line_start], position + breaks[:-1] + 1)) if len(breaks) else []
            if len(breaks):
                stops = position + breaks
                carriage = np.zeros(len(breaks), dtype=bool)
                inside = breaks > 0
                carriage[inside] = data[breaks[inside] - 1] == CR
                carriage[~inside] = before == CR
                starts.append(np.asarray(line_starts, dtype=np.int64))
                ends.append(stops - carriage)
                line_start = position + int(breaks[-1]) + 1
            position += len(chunk)
            before = int(data[-1])
    if position > line_start:  # a last line without its end
        starts.append(np.array([line_start], dtype=np.int64))
        ends.append(np.array([position], dtype=np.int64))
    starts = np.concatenate(starts or [np.zeros(0, np.int64)])
    ends = np.concatenate(ends or [np.zeros(0, np.int64)])
    filled = ends > starts
    return IndexedLines(path, starts[filled], ends[filled])


def _fill(stream, view):
    """Reads into the whole view; False when the file ends first."""
    while len(view):
        count = stream.readinto(view)
        if not count:
            return False
        view = view[count:]
    return True


def read_record_file(path, progress=None):
    """The record file at path, with its dates and times read. Raises NotRecordFile when its first line is not
    a column-title line. progress(bytes) is called as the file is read."""
    with open(path, "rb") as stream:
        first = stream.readline()
        header = first.split(b"\r")[0].rstrip(b"\n").decode("latin-1")
        variant = header_variant(header)
        if variant is None:
            raise NotRecordFile(f"{path}: not a QC record file (its first line is not the column-title line)")
        second = stream.readline()
        size = stream.seek(0, 2)
    stride, ending = len(second), b"\r\n" if second.endswith(b"\r\n") else b"\n"
    if stride > len(ending) and second.endswith(ending) and (size - len(first)) % stride == 0:
        try:
            lines = UniformLines(str(path), len(first), stride, ending, (size - len(first)) // stride)
            return RecordFile(path, variant, header, lines, progress=progress)
        except UnevenLines:  # read as lines of any length
            pass
    return RecordFile(path, variant, header, index_lines(str(path), len(first)), progress=progress)


def _clock_offset(settings):
    """What to subtract from the records' clock to get universal time."""
    if settings is None:
        return pd.Timedelta(0)
    return pd.Timedelta(minutes=_memory_qc.record_clock_offset_minutes(settings.as_dict()))


def read_records(path, settings=None):
    """A record file of a run (a per-file output such as 20160101.qdat, or skyflag.all), short or long, as a
    DataFrame: a DatetimeIndex in UTC from the Date and Time columns, every other field by its column title, the
    extra columns by theirs. Values at or below -999 (the missing marker -9999.0), an AvgLWT of -9 (no usable
    pyrgeometer temperature) and fields shown as asterisks are NaN; the 21 flags are int8 (float64 if one is
    unreadable). Raises NotRecordFile (a ValueError) when the file does not start with a column-title line.

    The records' times are universal time when the run's ip5 is 1; give the run's settings to have records kept in
    local standard time (ip5 other than 1) converted to UTC.

    Args:
        path: the record file (str or path-like).
        settings (skyflag.Settings): the run's settings, for records in local standard time; None for UTC.

    Returns:
        pandas.DataFrame: a row per record on a UTC DatetimeIndex named time, a column per field.

    Raises:
        OSError: the file cannot be opened.
        ValueError: a file that does not start with a column-title line, whose lines are not those of a record
            file, or a record whose date or time cannot be read (named with the file and the line).

    Example:
        >>> records = skyflag.read_records("alamosa/skyflag.all")
        >>> len(records), records.index[0]
        (1440, Timestamp('2016-01-01 00:00:00+0000', tz='UTC'))
        >>> records.loc["2016-01-01 00:12", ["GSW", "EGSWmin", "qc1"]]
        GSW       -2.1
        EGSWmin   -2.0
        qc1        3.0
        Name: 2016-01-01 00:12:00+00:00, dtype: float64
    """
    records = read_record_file(path)
    columns = records.columns
    dates, times = columns.pop("Date"), columns.pop("Time")
    days = pd.to_datetime(np.where(np.isfinite(dates), dates, 0).astype(np.int64).astype(str), format="%Y%m%d",
                          errors="coerce")
    unreadable = np.isnan(dates) | np.isnan(times) | days.isna()
    if unreadable.any():
        row = int(np.argmax(unreadable))
        what = "no date or time" if np.isnan(dates[row]) or np.isnan(times[row]) else \
            f"the date {dates[row]:.0f}, which names no calendar day"
        raise ValueError(f"{path}, line {records.line_number(row)}: record {row + 1} has {what}")
    for title in FLAG_TITLES:
        if not np.isnan(columns[title]).any():
            columns[title] = columns[title].astype(np.int8)
    columns.update(records.extras)
    stamps = days + pd.to_timedelta((times // 100) * 60 + times % 100, unit="min")
    index = pd.DatetimeIndex(stamps - _clock_offset(settings), name="time").tz_localize("UTC")
    return pd.DataFrame(columns, index=index)
