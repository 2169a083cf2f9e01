"""The configuration of the runs, read by the program's own reader (in the compiled module), with where each
limit row's values stand in the file, so that the fitted values can be written back in place, the rest of the file
untouched."""

import os
from dataclasses import dataclass

from .. import _memory_qc
from ..settings import ConfigurationError, Settings

LIMIT_ROWS = 21
FIRST_LIMIT_ROW_ENTRY = 35  # row r is entry 34 + r of skyflag.cnf(5)

__all__ = ["ConfigurationError", "Configuration", "read_configuration"]


@dataclass
class Value:
    number: float  # the value read, or the setting's starting value for an item no text set
    line: int  # index of the line it stands on (0 = first line), or None for an item no text set
    start: int = 0
    end: int = 0  # [start, end) of its text in that line


@dataclass
class Entry:
    values: list  # Value per item
    lines: range  # the indexes of the lines the entry's read took


@dataclass
class Configuration:
    path: str
    settings: Settings
    lines: list  # the file's lines (one character per byte), line ends removed
    line_end: str  # CR LF when the file's lines end so, else LF
    rows: dict  # limit row -> Entry
    derived: dict  # the working values the run derives from the settings (kelvin, capped coefficients)

    def limit(self, row, item):
        """cf(row) for item 0 and cf2(row) for item 1, as read."""
        return (self.settings.cf if item == 0 else self.settings.cf2)[row - 1]

    def used_limit(self, row, item):
        """cf(row) for item 0 and cf2(row) for item 1, as the run uses them."""
        return self.derived["cf" if item == 0 else "cf2"][row - 1]


def read_configuration(path):
    """The configuration at path. Raises OSError when it cannot be read and ConfigurationError (naming the line
    and the entry) when the run would refuse it."""
    read = _memory_qc.read_configuration(os.fsencode(path), True)
    if read["problem"]:
        raise ConfigurationError(os.fspath(path), read["problem"])
    settings = Settings(read["settings"])
    with open(path, "rb") as stream:
        line_end = "\r\n" if b"\r\n" in stream.read() else "\n"
    rows = {}
    for entry, first, last, spans in read["entries"]:
        row = entry - FIRST_LIMIT_ROW_ENTRY + 1
        if 1 <= row <= LIMIT_ROWS:
            numbers = (settings.cf[row - 1], *settings.cf2[row - 1:row])
            values = [Value(number, line - 1, start, end) if line else Value(number, None)
                      for number, (line, start, end) in zip(numbers, spans)]
            rows[row] = Entry(values, range(first - 1, last))
    return Configuration(os.fspath(path), settings, [line.decode("latin-1") for line in read["lines"]], line_end,
                         rows, _memory_qc.derived_settings(settings.as_dict()))
