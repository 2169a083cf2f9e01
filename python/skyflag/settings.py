"""The settings of a QC run: the entries of skyflag.cnf by their names, read, checked and written by the program's
own configuration reader and writer (in the compiled module)."""

import math
import os

from . import _memory_qc
from .atomic_write import atomic_write


class ConfigurationError(ValueError):
    """A configuration the run refuses: an entry that cannot be read, or a check that fails (a ValueError).

    Attributes:
        path: the configuration file.
        line: its line, counted from 1 (0 when not known).
        entry: the entry, as skyflag.cnf(5) numbers them (0 when not known).
        names: the names of the entry's settings.
        message: what is wrong.

    Example:
        >>> text = open("alamosa/skyflag.cnf").read().replace("500.0 770.0", "100.0 770.0")
        >>> with open("low-pressure.cnf", "w") as file:
        ...     _ = file.write(text)
        >>> try:
        ...     skyflag.Settings.read("low-pressure.cnf")
        ... except skyflag.ConfigurationError as error:
        ...     print(error.line, error.entry, error.names, error.message, sep=" | ")
        58 | 58 | minprs dprs | minprs 100.0 is below 300 hPa
    """

    def __init__(self, path, problem):
        self.path, self.entry, self.names = path, problem["entry"], problem["names"]
        self.line, self.message = problem["line"], problem["message"]
        where = f"{path}, line {self.line}" if self.line else str(path)
        entry = f", entry {self.entry} ({self.names})" if self.entry else ""
        super().__init__(f"{where}{entry}: {self.message}")


class Settings:
    """The entries of a configuration file, each an attribute by its name in the file: path, slat, xlong, nh,
    numint, numrel, dattyp, d1, d2, d3, timtyp, t1, t2, ip5, a1 to a13, rhf, pflg, tflg, tdflg, tslim, dirflg,
    skip, dyflg, dnflg, aflg, bdat, qclim, SWlim, qflg, trflg, cf (rows 1 to 21 of the limit table) and cf2
    (rows 1 to 17), cswa, cswb, minprs, dprs, irl1, irc1m, irc1d, difm1, difm2, difd1, difd2, irl2, irc2m, irc2d,
    gswm1, gswm2, gswd1, gswd2, enum, e and hdr (the extra columns and their titles, one each per extra column).
    Values are as the file holds them, before the run derives its working values (kelvin bounds, capped
    coefficients) from them.

    Every Settings passes the run's checks: a whole-number entry holds a whole number of 32 bits, a real a finite
    number, each list its number of values, and the checks the run makes as it reads a configuration (numint,
    numrel, the date and time columns, the order of each limit row, minprs and dprs, enum) pass; otherwise
    TypeError or ValueError names the entry.

    skyflag.qc uses the units, limits, switches and site; it ignores the data-file layout (nh, numint, numrel,
    dattyp, timtyp and their columns), the column settings a1 to a13 (the frame's columns say which quantities
    there are) and the outputs (dyflg, dnflg, aflg); the extra columns name the frame's columns that skyflag.qc
    carries to its result.

    Settings are made by Settings.read (a configuration file), Settings.for_site (what skyflag-import writes for a
    site) or Settings(values) from a dict of every entry (as as_dict gives it). They are values: replace gives a
    changed copy, and two Settings with the same entries are equal.

    Args:
        values: {name: value} of every entry.

    Raises:
        TypeError: an entry of the wrong type (a whole number given as a float, say).
        ValueError: an entry out of its range, or a check of the run that fails.

    Example:
        >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf")
        >>> settings.slat, settings.xlong, settings.qclim
        (37.7, -105.92, 4)
        >>> settings.cf[0], settings.cf2[0]    # row 1 of the limit table: configurable, extremely rare
        (1.2, 1.5)
    """

    def __init__(self, values):
        object.__setattr__(self, "_values", dict(_memory_qc.checked_settings(dict(values))))

    @classmethod
    def read(cls, path):
        """The settings of a configuration file (such as skyflag.cnf), read and checked as the run reads them.

        Args:
            path: the configuration file (str or path-like).

        Returns:
            Settings: its entries, as the file holds them.

        Raises:
            OSError: the file cannot be opened.
            ConfigurationError: an entry cannot be read or a check fails; it names the line and the entry.

        Example:
            >>> skyflag.Settings.read("alamosa/skyflag.cnf")
            Settings(slat=37.7, xlong=-105.92, ...)
        """
        read = _memory_qc.read_configuration(os.fsencode(path), False)
        if read["problem"]:
            raise ConfigurationError(os.fspath(path), read["problem"])
        return cls(read["settings"])

    @classmethod
    def for_site(cls, latitude, longitude, elevation=None):
        """The settings skyflag-import writes for a station: generic limits, universal time, every quantity in
        its column a1..a13.

        Args:
            latitude: degrees north.
            longitude: degrees east (west negative).
            elevation: metres; the pressure used where none is measured follows from it (sea level when None).

        Returns:
            Settings: the settings of the site.

        Raises:
            ValueError: a number that is not finite.

        Example:
            >>> settings = skyflag.Settings.for_site(47.796, 124.485, 170)
            >>> settings.slat, settings.xlong, settings.dprs    # dprs: the pressure used where none is measured
            (47.796, 124.485, 993.0)
        """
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
        object.__setattr__(self, "_values", dict(_memory_qc.checked_settings(values)))

    def __reduce__(self):
        """Pickled as its entries (attribute lookup must not reach __getattr__ before they are set), so that dask's
        workers and other processes receive the settings."""
        return Settings, (self._values,)

    def __dir__(self):
        return list(self._values) + ["read", "for_site", "write", "as_dict", "replace"]

    def __eq__(self, other):
        return isinstance(other, Settings) and self._values == other._values

    def __repr__(self):
        return f"Settings(slat={self.slat}, xlong={self.xlong}, ...)"

    def as_dict(self):
        """Every entry.

        Returns:
            dict: {name: value}, a copy.

        Example:
            >>> skyflag.Settings.read("alamosa/skyflag.cnf").as_dict()["SWlim"]
            4
        """
        return dict(self._values)

    def replace(self, **changes):
        """A copy with the given entries changed, typed and checked as the program checks them.

        Args:
            **changes: name=value of each entry to change; a list entry (cf, cf2, e, hdr) is given whole.

        Returns:
            Settings: the changed copy; these settings stay as they are.

        Raises:
            AttributeError: a name that is no entry.
            TypeError: a value of the wrong type (qflg=2.0 for a whole number).
            ValueError: a value out of range, or a check of the run that fails.

        Example:
            >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf")
            >>> settings.replace(qflg=2).qflg, settings.qflg
            (2, 1)
            >>> settings.replace(qflg=2.0)
            Traceback (most recent call last):
            TypeError: qflg: a whole number, not float
        """
        values = self.as_dict()
        for name in changes:
            if name not in values:
                raise AttributeError(f"no setting {name!r}")
        values.update(changes)
        return Settings(values)

    def write(self, path):
        """Writes a configuration file that the run (and Settings.read) reads back to these settings (lines ended
        by CR LF): each entry on its line, its values first, then its names. As in any configuration, the date and
        time columns that the layouts do not read (d2 and d3, t2) are not written, and read back as 0. ValueError
        names an entry a file cannot hold (a data directory with a "*" or a blank at its end, an extra column
        whose column and title do not fit in 12 characters). The file is replaced only once it is complete, and
        follows the umask.

        Args:
            path: the file to write (str or path-like).

        Raises:
            ValueError: an entry a configuration file cannot hold.
            OSError: the file cannot be written.

        Example:
            >>> settings = skyflag.Settings.read("alamosa/skyflag.cnf").replace(SWlim=6)
            >>> settings.write("changed.cnf")
            >>> skyflag.Settings.read("changed.cnf") == settings
            True
        """
        text = b"".join(line + b"\r\n" for line in _memory_qc.configuration_text(self._values))
        with atomic_write(path) as staged, open(staged, "wb") as stream:
            stream.write(text)
