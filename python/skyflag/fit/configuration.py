"""The entries of skyflag.cnf the fit needs, read by the program's own reading rules, and where each value stands.

A configuration names nothing: each entry begins on a new line and takes its values in a fixed order, going on to
the next line when a line holds fewer values than the entry needs and skipping whatever follows its last value (a
comment). Values are separated by blanks or commas; an empty value (two commas, or a slash that ends the list)
keeps the value the setting had before, and a repeat count r*v gives v to r items. The reader below follows these
rules for entries 2 to 63 and keeps, for every value, its line and its place in the line, so that the fitted
values can be written back in place, the rest of the file untouched.
"""

import re
from dataclasses import dataclass, field

LIMIT_ROWS = 21
ROWS_WITH_TWO_VALUES = 17

# A value item: an optional repeat count, then a number (with an exponent letter or a bare signed exponent).
_NUMBER = r"[+-]?(?:\d+\.?\d*|\.\d+)(?:[EeDd][+-]?\d+|[+-]\d+)?"
_ITEM = re.compile(rf"(?:(\d+)\*)?({_NUMBER})?")
_SEPARATORS = " \t\r"


class ConfigurationError(ValueError):
    """The configuration cannot be read; the message names the file and the line."""


@dataclass
class Value:
    number: float  # the value read, or the setting's starting value for an empty item
    line: int  # index of the line it stands on (0 = first line), or None for an empty item
    start: int = 0
    end: int = 0  # [start, end) of its text in that line


@dataclass
class Entry:
    name: str
    values: list  # Value per item
    lines: range  # the lines the entry's read took


@dataclass
class Configuration:
    path: str
    lines: list  # the file's lines, line ends removed
    line_end: str = "\n"  # CR LF when the file's lines end so
    entries: dict = field(default_factory=dict)  # entry name -> Entry, in reading order

    def value(self, name, item=0):
        return self.entries[name].values[item].number

    def limit(self, row, item):
        """cf(row) for item 0 and cf2(row) for item 1."""
        return self.value(f"row {row}", item)

    def settings(self, excluded=()):
        """(entry name, values) of every entry not excluded, for comparing two configurations."""
        return [(name, tuple(v.number for v in entry.values)) for name, entry in self.entries.items()
                if name not in excluded]


def _entry_counts():
    """(name, number of values) of entries 2 to 63 in reading order; None for the date and time columns, whose
    number the layout settings read before give."""
    yield from (("slat", 1), ("xlong", 1), ("nh", 1), ("numint", 1), ("numrel", 1), ("dattyp", 1))
    yield from (("date columns", None), ("timtyp", 1), ("time columns", None), ("ip5", 1))
    yield from ((f"a{i}", 1) for i in range(1, 8))
    yield from (("a8,rhf", 2), ("a9,pflg", 2))
    yield from ((f"a{i}", 1) for i in range(10, 14))
    yield from (("tflg", 1), ("tdflg", 1), ("tslim", 1), ("dirflg", 1), ("skip", 1), ("dyflg,dnflg", 2),
                ("aflg", 1), ("bdat", 1), ("qclim,SWlim", 2), ("qflg,trflg", 2))
    yield from ((f"row {i}", 2 if i <= ROWS_WITH_TWO_VALUES else 1) for i in range(1, LIMIT_ROWS + 1))
    yield from (("cswa", 1), ("cswb", 1), ("minprs,dprs", 2), ("irl1,irc1m,irc1d", 3),
                ("difm1,difm2,difd1,difd2", 4), ("irl2,irc2m,irc2d", 3), ("gswm1,gswm2,gswd1,gswd2", 4),
                ("enum", 1))


def _starting_value(name):
    return -998.0 if name == "bdat" else 0.0


class _Reader:
    """Free-form reads of one entry after another, each from the start of a new line."""

    def __init__(self, path, lines):
        self.path, self.lines = path, lines
        self.line, self.at = 0, 0  # line 0, the data directory line, is read as text and not here

    def entry(self, name, count):
        self.line, self.at = self.line + 1, 0
        first = self.line
        values = []
        while len(values) < count:
            found = self._item(name, count - len(values))
            if found is None:  # a slash: every item left keeps its starting value
                values += [Value(_starting_value(name), None)] * (count - len(values))
            else:
                values += found
        return Entry(name, values, range(first, self.line + 1))

    def _item(self, name, room):
        """Values of the next item (several for a repeat count, an empty one for a null), None at a slash."""
        self._skip_blanks(name)
        text = self.lines[self.line]
        if text[self.at] == ",":
            self.at += 1
            while self.at < len(text) and text[self.at] == " ":
                self.at += 1
        character = text[self.at] if self.at < len(text) else " "
        if character in " \t,":
            return [Value(_starting_value(name), None)]
        if character == "/":
            return None
        match = _ITEM.match(text, self.at)
        repeat, number = match.group(1), match.group(2)
        if (not number and not repeat) or (match.end() < len(text) and text[match.end()] not in " \t\r,/"):
            raise ConfigurationError(f"{self.path}, line {self.line + 1}: {name}: cannot read "
                                     f"{text[self.at:].split()[0]!r} as a number")
        self.at = match.end()
        count = min(int(repeat), room) if repeat else 1
        if not number:
            return [Value(_starting_value(name), None)] * count
        return [Value(_number(number), self.line, match.start(2), match.end())] * count

    def _skip_blanks(self, name):
        while True:
            if self.line >= len(self.lines):
                raise ConfigurationError(f"{self.path}: the file ends before the entry {name} is complete")
            text = self.lines[self.line]
            while self.at < len(text) and text[self.at] in _SEPARATORS:
                self.at += 1
            if self.at < len(text):
                return
            self.line, self.at = self.line + 1, 0


def _number(text):
    """A number with an exponent letter E or D, or with a bare signed exponent ([1.5+3] is 1500)."""
    mantissa = re.match(r"[+-]?(?:\d+\.?\d*|\.\d+)", text).group(0)
    exponent = text[len(mantissa):].lstrip("EeDd")
    return float(f"{mantissa}e{exponent}" if exponent else mantissa)


def read_configuration(path):
    """The configuration at path with its entries 2 to 63. Raises OSError when it cannot be read and
    ConfigurationError when an entry cannot be read."""
    with open(path, encoding="latin-1", newline="") as stream:
        text = stream.read()
    lines = text.splitlines()
    configuration = Configuration(str(path), lines, "\r\n" if "\r\n" in text else "\n")
    reader = _Reader(str(path), lines)
    if not lines:
        raise ConfigurationError(f"{path}: the file is empty")
    for name, count in _entry_counts():
        if name == "date columns":
            count = {1: 3, 4: 2}.get(int(configuration.value("dattyp")), 1)
        elif name == "time columns":
            count = 2 if int(configuration.value("timtyp")) == 1 else 1
        configuration.entries[name] = reader.entry(name, count)
    return configuration
