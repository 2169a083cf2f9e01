"""Reader of the fixed-layout QC record files (per-file outputs and skyflag.all).

Every field is right-justified in a fixed width, so lines are cut at the known field boundaries rather than split
on blanks: a value may fill its whole field, and a value that did not fit is written as asterisks. Both count as
data of the line; asterisks and blank fields read as missing (NaN).

The records of a file written by skyflag all have the same length, so record n starts at a known byte: such a file
is read in blocks of lines straight from the disk, only the fields asked for and only the records asked for, and
never held in memory whole. A file whose lines differ in length (edited by hand, other line ends) is read into
memory and its lines are padded to one length.
"""

from dataclasses import dataclass

import numpy as np

from .numbers import field_values

DATE_TIME_WIDTH = 8
REAL_WIDTH = 10
FLAG_WIDTH = 5
ANGLE_WIDTH = 9
EXTRA_WIDTH = 12

# Values at or below this are missing markers (-9999.0 and the like), never measurements.
MISSING_AT_OR_BELOW = -999.0
# Columns with a missing marker of their own: the mean pyrgeometer temperature without a usable temperature.
OWN_MISSING = {"AvgLWT": -9.0}

FLAG_TITLES = tuple(f"qc{i}" for i in range(1, 20)) + ("gflg", "dflg")

SHORT_TITLES = (
    ("Date", "Time", "BESW", "GSW", "DIF", "DIR", "SWup", "LWdn", "LWup", "Ta", "RH", "Prs",
     "LWdTc", "LWdTd", "LWuTc", "LWuTd")
    + FLAG_TITLES
    + ("Z", "AU", "ClrSW", "DifCorr", "GSWCorr")
)

LONG_ONLY_TITLES = (
    "PGSWmin", "PGSWmax", "PDifmin", "PDifmax", "PDirmin", "PDirmax",
    "PSWupmin", "PSWupmax", "PLWdnmin", "PLWdnmax", "PLWupmin", "PLWupmax",
    "EGSWmin", "EGSWmax", "EDifmin", "EDifmax", "EDirmin", "EDirmax",
    "ESWupmin", "ESWupmax", "ELWdnmin", "ELWdnmax", "ELWupmin", "ELWupmax", "ESWupmxn", "ESWupmxs",
    "G/S min", "G/S max", "DRmax",
    "Swup/Sum", "LWdnTmin", "LWdnTmax", "LwupTmin", "LwupTmax", "Lup-Lm2", "Lup+Lm2",
    "CGSWmax", "CDifmax", "CDirmax", "CSWupmax", "CLWdnmin", "CLWdnmax", "CLWupmin", "CLWupmax",
    "CSWupmxn", "CSWupmxs", "CLdnTmin", "CLdnTmax", "CLupTmin", "CLupTmax", "Lup-Clim", "Lup+Clim",
    "TacdLdn", "TacdLup", "Tc-TdMin", "Tc-TdMax",
    "AvgLWT", "RLim",
)

LONG_TITLES = SHORT_TITLES + LONG_ONLY_TITLES

CR, LF = 13, 10
BLOCK_BYTES = 1 << 24  # lines are read from the disk in blocks of about this size


@dataclass(frozen=True)
class Field:
    title: str
    start: int
    width: int
    is_value: bool  # a measured or derived quantity, where missing markers apply (not date, time or flag)


def _layout(titles):
    fields, start = [], 0
    for title in titles:
        if title in ("Date", "Time"):
            width, is_value = DATE_TIME_WIDTH, False
        elif title in FLAG_TITLES:
            width, is_value = FLAG_WIDTH, False
        elif title in ("Z", "AU"):
            width, is_value = ANGLE_WIDTH, True
        else:
            width, is_value = REAL_WIDTH, True
        fields.append(Field(title, start, width, is_value))
        start += width
    return {f.title: f for f in fields}, start


SHORT_FIELDS, SHORT_LENGTH = _layout(SHORT_TITLES)
LONG_FIELDS, LONG_LENGTH = _layout(LONG_TITLES)
SHORT_TITLE_TEXT = "".join(f.title.rjust(f.width) for f in SHORT_FIELDS.values())
LONG_TITLE_TEXT = "".join(f.title.rjust(f.width) for f in LONG_FIELDS.values())

VARIANTS = {
    # variant: (fields, record length before the extra columns, where the extra titles start in the header)
    "short": (SHORT_FIELDS, SHORT_LENGTH, SHORT_LENGTH),
    "long": (LONG_FIELDS, LONG_LENGTH, LONG_LENGTH + 1),  # the long header has one blank more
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


def _unique_extra_names(titles, count):
    names = []
    for i in range(count):
        title = titles[i] if i < len(titles) and titles[i] else f"extra {i + 1}"
        names.append(title if title not in names else f"{title} ({i + 1})")
    return names


def _extra_fields(titles, variant, record_width):
    length = VARIANTS[variant][1]
    count = max(len(titles), -(-(record_width - length) // EXTRA_WIDTH))
    names = _unique_extra_names(list(titles), count)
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


class RecordFile:
    """The records of one QC record file. Its dates and times are read when it is opened; other fields are read
    on request, for the records requested (read, values)."""

    def __init__(self, path, variant, header, lines=None, offset=0, stride=0, count=0, progress=None):
        self.path = str(path)
        self.variant = variant
        self._grid = None  # the padded lines, for a file whose lines differ in length
        self._offset, self._stride = offset, stride  # where record 0 starts and the bytes of a line, line end included
        if lines is not None:
            self._grid, width = _padded_grid(lines, VARIANTS[variant][1])
            count = len(lines)
        else:
            width = stride - 2
        self.count = count
        self.size = offset + count * stride if lines is None else 0  # bytes read from the disk for all records
        self.fields = VARIANTS[variant][0]
        self.extra_fields = _extra_fields(extra_titles(header, variant), variant, width)
        dates_and_times = self.read(["Date", "Time"], np.arange(count), progress=progress)
        self.dates, self.times = dates_and_times["Date"], dates_and_times["Time"]

    def __len__(self):
        return self.count

    def read(self, titles, rows, extras=False, progress=None):
        """Columns of the given record titles (or extra-column titles) at the given rows (ascending); NaN for a
        title the file does not have. progress(bytes) is called after each block read from the disk."""
        known = self.extra_fields if extras else self.fields
        wanted = [known[t] for t in titles if t in known]
        columns = {t: np.full(len(rows), np.nan) for t in titles}
        for at, grid in self._blocks(np.asarray(rows, dtype=np.int64), progress or (lambda _: None)):
            for field in wanted:
                columns[field.title][at] = _values(grid, field)
        return columns

    def _blocks(self, rows, progress):
        """(positions among rows, grid of those lines) for successive blocks of the requested lines."""
        if self._grid is not None:
            yield slice(None), self._grid[rows]
            return
        per_block = max(1, BLOCK_BYTES // self._stride)
        buffer = np.empty(per_block * self._stride, dtype=np.uint8)  # reused: no fresh pages for every block
        with open(self.path, "rb", buffering=0) as stream:
            begin = 0
            while begin < len(rows):
                first = rows[begin]
                end = int(np.searchsorted(rows, first + per_block, side="left"))
                stream.seek(self._offset + int(first) * self._stride)
                span = int(rows[end - 1] - first + 1)
                if not _fill(stream, memoryview(buffer)[:span * self._stride]):
                    raise UnevenLines(f"{self.path}: shorter than when it was opened")
                grid = buffer[:span * self._stride].reshape(span, self._stride)
                if (grid[:, -2] != CR).any() or (grid[:, -1] != LF).any():
                    raise UnevenLines(f"{self.path}: lines of different lengths")
                progress(span * self._stride)
                yield slice(begin, end), (grid if span == end - begin else grid[rows[begin:end] - first])
                begin = end

    @property
    def columns(self):
        """Every record column of every record."""
        return self.read(list(self.fields), np.arange(self.count))

    @property
    def extras(self):
        return self.read(list(self.extra_fields), np.arange(self.count), extras=True)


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
    stride = len(second)
    if stride > 2 and first.endswith(b"\r\n") and (size - len(first)) % stride == 0:
        try:
            return RecordFile(path, variant, header, offset=len(first), stride=stride,
                              count=(size - len(first)) // stride, progress=progress)
        except UnevenLines:  # read as lines of any length
            pass
    with open(path, "rb") as stream:
        lines = stream.read().splitlines()[1:]
    return RecordFile(path, variant, header, lines=[line for line in lines if line.strip()])
