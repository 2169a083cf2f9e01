"""The settings of a QC run: the entries of skyflag.cnf by their names."""

import math
import os
import tempfile

from . import _memory_qc

ConfigurationError = _memory_qc.ConfigurationError

PATH_WIDTH = 200
EXTRA_COLUMN_WIDTH = 12
TITLE_WIDTH = 8


def _number(value):
    """A number as the configuration reader takes it back exactly: whole numbers as they are, reals with every
    digit (Python's shortest text that reads back to the same double)."""
    if isinstance(value, float):
        if not math.isfinite(value):
            raise ValueError(f"a setting of {value} cannot be written")
        return repr(value)
    return str(int(value))


class Settings:
    """The entries of a configuration file, each an attribute by its name in the file: path, slat, xlong, nh,
    numint, numrel, dattyp, d1, d2, d3, timtyp, t1, t2, ip5, a1 to a13, rhf, pflg, tflg, tdflg, tslim, dirflg,
    skip, dyflg, dnflg, aflg, bdat, qclim, SWlim, qflg, trflg, cf (rows 1 to 21 of the limit table) and cf2
    (rows 1 to 17), cswa, cswb, minprs, dprs, irl1, irc1m, irc1d, difm1, difm2, difd1, difd2, irl2, irc2m, irc2d,
    gswm1, gswm2, gswd1, gswd2, enum, e and hdr (the extra columns and their titles). Values are as the file holds
    them, before the run derives its working values (kelvin bounds, capped coefficients) from them.

    skyflag.qc uses the units, limits, switches and site; it ignores the data-file layout (nh, numint, numrel,
    dattyp, timtyp and their columns), the column settings a1 to a13 (the frame's columns say which quantities
    there are) and the outputs (dyflg, dnflg, aflg, extra columns)."""

    def __init__(self, values):
        object.__setattr__(self, "_values", dict(_memory_qc.normalized_settings(dict(values))))

    @classmethod
    def read(cls, path):
        """The settings of a configuration file (such as skyflag.cnf), read and checked as the run reads them.
        Raises ConfigurationError with the run's message when a check fails or an entry cannot be read."""
        return cls(_memory_qc.read_settings(os.fspath(path)))

    @classmethod
    def for_site(cls, latitude, longitude, elevation=None):
        """The settings skyflag-import writes for a station: latitude degrees north, longitude degrees east (west
        negative), elevation in metres (the pressure used where none is measured follows from it; sea level when
        None). Generic limits, universal time, every quantity in its column a1..a13."""
        return cls(_memory_qc.settings_for_site(float(latitude), float(longitude),
                                             math.nan if elevation is None else float(elevation)))

    def __getattr__(self, name):
        try:
            return self._values[name]
        except KeyError:
            raise AttributeError(f"no setting {name!r}") from None

    def __setattr__(self, name, value):
        if name not in self._values:
            raise AttributeError(f"no setting {name!r}")
        values = dict(self._values)
        values[name] = value
        object.__setattr__(self, "_values", dict(_memory_qc.normalized_settings(values)))

    def __dir__(self):
        return list(self._values) + ["read", "for_site", "write", "as_dict", "replace"]

    def __eq__(self, other):
        return isinstance(other, Settings) and self._values == other._values

    def __repr__(self):
        return f"Settings(slat={self.slat}, xlong={self.xlong}, ...)"

    def as_dict(self):
        """Every entry: {name: value}."""
        return dict(self._values)

    def replace(self, **changes):
        """A copy with the given entries changed."""
        values = self.as_dict()
        for name in changes:
            if name not in values:
                raise AttributeError(f"no setting {name!r}")
        values.update(changes)
        return Settings(values)

    def write(self, path):
        """Writes a configuration file that the run (and Settings.read) reads back to these settings: each entry
        on its line, its values first, then its name. As in any configuration, the date and time columns that the
        layouts do not read (d2 and d3, t2) are not written, and read back as 0. The file is replaced only once it
        is complete."""
        text = "\r\n".join(self._lines()) + "\r\n"
        path = os.fspath(path)
        folder = os.path.dirname(os.path.abspath(path))
        handle, staged = tempfile.mkstemp(dir=folder, prefix=".skyflag-settings-")
        try:
            with os.fdopen(handle, "w", encoding="latin-1", newline="") as stream:
                stream.write(text)
            os.replace(staged, path)
        except BaseException:
            os.unlink(staged)
            raise

    def _lines(self):
        v = self._values
        if "*" in v["path"] or len(v["path"]) >= PATH_WIDTH or v["path"] != v["path"].rstrip():
            raise ValueError("path: at most 199 characters, no '*' and no blanks at its end")
        lines = [v["path"] + "*  data directory"]

        def entry(*names):
            lines.append(f"{' '.join(_number(v[name]) for name in names):<14}  {','.join(names)}")

        for name in ("slat", "xlong", "nh", "numint", "numrel", "dattyp"):
            entry(name)
        entry(*{1: ("d1", "d2", "d3"), 4: ("d1", "d2")}.get(v["dattyp"], ("d1",)))
        entry("timtyp")
        entry(*(("t1", "t2") if v["timtyp"] == 1 else ("t1",)))
        entry("ip5")
        for i in range(1, 8):
            entry(f"a{i}")
        entry("a8", "rhf")
        entry("a9", "pflg")
        for i in range(10, 14):
            entry(f"a{i}")
        for name in ("tflg", "tdflg", "tslim", "dirflg", "skip"):
            entry(name)
        entry("dyflg", "dnflg")
        entry("aflg")
        entry("bdat")
        entry("qclim", "SWlim")
        entry("qflg", "trflg")
        for row, (lim1, lim2) in enumerate(zip(v["cf"], v["cf2"] + [None] * 4), start=1):
            values = _number(lim1) + ("" if row > 17 else " " + _number(lim2))
            lines.append(f"{values:<14}  row {row} of the limit table")
        for names in (("cswa",), ("cswb",), ("minprs", "dprs"), ("irl1", "irc1m", "irc1d"),
                      ("difm1", "difm2", "difd1", "difd2"), ("irl2", "irc2m", "irc2d"),
                      ("gswm1", "gswm2", "gswd1", "gswd2"), ("enum",)):
            entry(*names)
        for column, title in zip(v["e"], v["hdr"]):
            field = f"{column} {title.strip()}"
            if len(field) > EXTRA_COLUMN_WIDTH or title != title.lstrip():
                raise ValueError(f"extra column {column} {title!r}: the column, a blank and the title must fit in "
                                 f"{EXTRA_COLUMN_WIDTH} characters, the title without leading blanks")
            lines.append(field)
        return lines
