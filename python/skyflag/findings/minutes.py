"""The records of a span of time (a month of a run, or a skyflag.qc result) as the findings read them: per minute
its time in UTC, the sun's zenith angle, the values (NaN where missing or removed by the flag filter) and the
flags, with what several rules ask of a minute computed once."""

import numpy as np

from .. import _memory_qc
from ..run.dates import clock_minutes
from .families import FLAGS
from .sun import DAY, sun_of

# The values the rules read: the radiation quantities and the humidity.
VALUES = ("GSW", "DIF", "DIR", "SWup", "LWdn", "LWup", "RH")
COLUMNS = ("Z",) + VALUES + FLAGS
NOT_TESTED = -1
SHORTWAVE = ("GSW", "DIF", "DIR")
RADIATION = ("GSW", "DIF", "DIR", "SWup", "LWdn", "LWup")
# The global, and the sum of direct and diffuse, above which their ratio (the closure) is formed, as the test of
# the global against the sum forms it.
CLOSURE_FROM = 50.0


class Minutes:
    """time: int64 minutes since 1970-01-01 00:00 UTC, rising; zenith; values and flags by title."""

    def __init__(self, time, zenith, values, flags, settings=None):
        self.time = np.asarray(time, dtype=np.int64)
        self.zenith = np.asarray(zenith, dtype=float)
        self.values = {t: np.asarray(values[t], dtype=float) if t in values else np.full(len(self.time), np.nan)
                       for t in VALUES}
        self.flags = {f: _flag_codes(flags[f]) if f in flags else np.full(len(self.time), NOT_TESTED, np.int8)
                      for f in FLAGS}
        self.settings = settings  # a skyflag.Settings, for the sun's azimuth
        self.sun = sun_of(self.zenith)

    def __len__(self):
        return len(self.time)

    @staticmethod
    def of_table(table, offset, settings=None):
        """The records of a RecordTable of a run whose records are kept offset minutes ahead of UTC."""
        table.load([c for c in COLUMNS])
        time = clock_minutes(table["Date"], table["Time"]) - offset
        return Minutes(time, table["Z"], {t: table[t] for t in VALUES}, {f: table[f] for f in FLAGS}, settings)

    @staticmethod
    def of_result(result, settings=None):
        """The rows of a skyflag.qc result (or a frame of skyflag.read_records) in time order."""
        index = result.index
        if index.tz is not None:
            index = index.tz_convert("UTC").tz_localize(None)
        time = index.asi8 // (60 * 10**9)
        order = np.argsort(time, kind="stable")
        columns = {c: result[c].to_numpy(dtype=float)[order] for c in COLUMNS if c in result.columns}
        if "Z" not in columns:
            raise ValueError("the frame has no column Z (the sun's zenith angle): not a skyflag.qc result")
        return Minutes(time[order], columns.pop("Z"), columns, columns, settings)

    def take(self, chosen):
        """The minutes at some positions (a slice, a mask or positions in time order)."""
        return Minutes(self.time[chosen], self.zenith[chosen], {t: v[chosen] for t, v in self.values.items()},
                       {f: v[chosen] for f, v in self.flags.items()}, self.settings)

    @staticmethod
    def joined(first, second):
        """The minutes of two spans, the first earlier."""
        return Minutes(np.concatenate((first.time, second.time)), np.concatenate((first.zenith, second.zenith)),
                       {t: np.concatenate((v, second.values[t])) for t, v in first.values.items()},
                       {f: np.concatenate((v, second.flags[f])) for f, v in first.flags.items()}, first.settings)

    def missing(self, quantity):
        """Where a radiation quantity is missing (its limit test not made): not where the flag filter removed it."""
        flag = limit_flag(quantity)
        if flag is None:
            return np.isnan(self.values[quantity])
        return self.flags[flag] == NOT_TESTED

    def azimuths(self, chosen):
        """The sun's azimuth (degrees from north through east) at some positions, from the run's ephemeris; NaN
        without settings."""
        times = self.time[chosen]
        if self.settings is None:
            return np.full(len(times), np.nan)
        return np.asarray(_memory_qc.solar_azimuths(self.settings.as_dict(), times))

    @property
    def morning(self):
        """Day minutes before the sun's highest of their day: the zenith angle falls to the next minute."""
        falling = np.diff(self.zenith, append=np.inf) < 0
        return falling & (self.sun == DAY)

    @property
    def closure(self):
        """GSW / (DIR + DIF) where both exceed 50 W/m2, else NaN."""
        v = self.values
        total = v["DIR"] + v["DIF"]
        with np.errstate(invalid="ignore", divide="ignore"):
            return np.where((total > CLOSURE_FROM) & (v["GSW"] > CLOSURE_FROM), v["GSW"] / total, np.nan)


def _flag_codes(values):
    values = np.asarray(values, dtype=float)
    return np.where(np.isnan(values), NOT_TESTED, values).astype(np.int8)


def _limit_flags():
    """Each radiation quantity's limit-test flag, the first flag of the record line that speaks for it alone: -1
    there means the value is missing."""
    flags = {}
    for flag in _memory_qc.flag_table():
        if len(flag["quantities"]) == 1:
            flags.setdefault(flag["quantities"][0], flag["title"])
    return {q: flags[q] for q in RADIATION}


_LIMIT_FLAGS = _limit_flags()


def limit_flag(quantity):
    """The flag of a radiation quantity's limit tests (qc1 for GSW), None for another quantity."""
    return _LIMIT_FLAGS.get(quantity)
