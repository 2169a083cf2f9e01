"""Reader of the fixed-layout QC record files (per-file outputs and skyflag.all).

Every field is right-justified in a fixed width, so lines are cut at the known field boundaries rather than split
on blanks: a value may fill its whole field, and a value that did not fit is written as asterisks. Both count as
data of the line; asterisks and blank fields read as missing (NaN).
"""

from dataclasses import dataclass, field

import numpy as np

DATE_TIME_WIDTH = 8
REAL_WIDTH = 10
FLAG_WIDTH = 5
ANGLE_WIDTH = 9
EXTRA_WIDTH = 12

# Values at or below this are missing markers (-9999.0 and the like), never measurements.
MISSING_AT_OR_BELOW = -999.0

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
    return tuple(fields), start


SHORT_FIELDS, SHORT_LENGTH = _layout(SHORT_TITLES)
LONG_FIELDS, LONG_LENGTH = _layout(LONG_TITLES)
SHORT_TITLE_TEXT = "".join(f.title.rjust(f.width) for f in SHORT_FIELDS)
LONG_TITLE_TEXT = "".join(f.title.rjust(f.width) for f in LONG_FIELDS)

VARIANTS = {
    # variant: (fields, record length before the extra columns, where the extra titles start in the header)
    "short": (SHORT_FIELDS, SHORT_LENGTH, SHORT_LENGTH),
    "long": (LONG_FIELDS, LONG_LENGTH, LONG_LENGTH + 1),  # the long header has one blank more
}


class NotRecordFile(ValueError):
    """The file does not start with the header line of a QC record file."""


@dataclass
class RecordFile:
    path: str
    variant: str  # "short" or "long"
    columns: dict  # title -> float array, NaN where missing
    extras: dict = field(default_factory=dict)  # extra-column title -> float array

    def __len__(self):
        return len(self.columns["Date"])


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


def _field_values(grid, start, width, is_value):
    """Values of one fixed-width field over all lines (a 2-D byte grid, one row per line)."""
    cells = np.ascontiguousarray(grid[:, start:start + width])
    unreadable = (cells == ord("*")).any(axis=1) | (cells == ord(" ")).all(axis=1)
    text = cells.view(f"S{width}").ravel().copy()
    text[unreadable] = b"nan"
    try:
        values = text.astype(float)
    except ValueError:  # stray characters: read field by field
        values = np.array([_number_or_nan(t) for t in text])
    if is_value:
        values[values <= MISSING_AT_OR_BELOW] = np.nan
    return values


def _number_or_nan(text):
    try:
        return float(text)
    except ValueError:
        return np.nan


def parse_records(lines, variant, titles=()):
    """Columns of record lines (bytes, line ends removed) of one variant; extras named from titles."""
    fields, length, _ = VARIANTS[variant]
    longest = max((len(line) for line in lines), default=length)
    extra_count = max(len(titles), -(-(longest - length) // EXTRA_WIDTH))
    width = length + EXTRA_WIDTH * extra_count
    grid = np.frombuffer(b"".join(line.ljust(width)[:width] for line in lines), dtype=np.uint8)
    grid = grid.reshape(len(lines), width)
    columns = {f.title: _field_values(grid, f.start, f.width, f.is_value) for f in fields}
    names = _unique_extra_names(list(titles), extra_count)
    extras = {
        name: _field_values(grid, length + i * EXTRA_WIDTH, EXTRA_WIDTH, True) for i, name in enumerate(names)
    }
    return columns, extras


def read_header(path):
    """The first line of a file as text (one character per byte), or "" for an empty file."""
    with open(path, "rb") as stream:
        first = stream.readline()
    first = first.split(b"\r")[0].rstrip(b"\n")  # LF, CR LF or a lone CR end the line
    return first.decode("latin-1")


def read_record_file(path):
    lines = _read_lines(path)
    header = lines[0].decode("latin-1") if lines else ""
    variant = header_variant(header)
    if variant is None:
        raise NotRecordFile(f"{path}: not a QC record file (its first line is not the column-title line)")
    records = [line for line in lines[1:] if line.strip()]
    columns, extras = parse_records(records, variant, extra_titles(header, variant))
    return RecordFile(str(path), variant, columns, extras)


def _read_lines(path):
    with open(path, "rb") as stream:
        return stream.read().splitlines()
