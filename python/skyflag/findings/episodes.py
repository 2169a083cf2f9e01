"""Episodes: the runs of minutes in which one test fails, with what the rules of the causes ask of them.

A test here is one flag with all its failing codes (the physically possible, extremely rare and configurable limits
of a quantity are levels of one test, and a value near a limit moves between them from minute to minute), or the
tracker test (see families). Two failing minutes of a test at most BRIDGE minutes apart belong to one episode: up
to BRIDGE - 1 minutes between them that pass, are missing or have no record are bridged. Everything an episode
holds is a count, a sum, a least or a greatest value, so that the episodes of two spans that touch join into one
(join)."""

from dataclasses import dataclass, field

import numpy as np

from .families import CODES, DIRECT_LOST, PYRGEOMETER, TESTS, TRACKER, most_severe
from .minutes import RADIATION, SHORTWAVE, limit_flag
from .sun import DAY, NIGHT, TWILIGHT

BRIDGE = 10  # minutes
# The minutes before and after an episode in which the rule of outages looks for missing values.
AROUND = 30
# The direct part the global shows (GSW - DIF, W/m2) from which the sun counts as shining on the global.
SUN_SHOWS_FROM = 100.0
# Direct below this share of the direct part the global shows counts as lost.
DIRECT_LOST_BELOW = 0.5
DIRECT_LOST_MINUTES = 15
MOIST_FROM = 90.0  # relative humidity, %
CLOSURE_LOW, CLOSURE_HIGH = 0.92, 1.08  # the bounds of the global against the sum with the sun high


@dataclass
class Episode:
    test: str
    first: int  # minutes since 1970 UTC
    last: int
    minutes: int  # minutes that fail
    sun: np.ndarray  # of those: day, twilight, night
    codes: dict  # (flag, code) -> minutes
    value_count: int = 0  # the judged quantity's values among them (not missing, not removed)
    value_sum: float = 0.0
    value_low: float = np.inf
    value_high: float = -np.inf
    below: int = 0  # minutes whose code says below a lower limit
    sun_shows: int = 0  # day minutes where the global shows the sun
    direct_lost: int = 0  # of those, the direct below half the direct part of the global, or below its limits
    morning: int = 0  # day minutes before noon
    moist: int = 0  # minutes with the humidity near saturation
    humid_known: int = 0  # minutes with a humidity
    closure_low: int = 0  # minutes where the global is low against direct + diffuse
    closure_high: int = 0  # minutes where it is high
    closure_sum: float = 0.0
    closure_count: int = 0
    pyrgeometer: int = 0  # minutes where a test of a pyrgeometer temperature fails too
    around: int = 0  # minutes looked at around and in the episode for missing values
    missing: dict = field(default_factory=dict)  # quantity -> minutes of them where it is missing
    no_record: int = 0  # minutes of them without a record
    azimuth_low: float = np.inf  # the sun's azimuth and elevation over the day minutes
    azimuth_high: float = -np.inf
    elevation_low: float = np.inf
    elevation_high: float = -np.inf

    @property
    def family(self):
        return most_severe([CODES[c].family for c in self.codes]) or (TRACKER if self.test == DIRECT_LOST else "")

    @property
    def quantity(self):
        return TESTS[self.test].quantity

    @property
    def mean_value(self):
        return self.value_sum / self.value_count if self.value_count else np.nan

    def joined(self, later):
        """This episode and a later one of the same test as one."""
        codes = dict(self.codes)
        for code, count in later.codes.items():
            codes[code] = codes.get(code, 0) + count
        missing = dict(self.missing)
        for quantity, count in later.missing.items():
            missing[quantity] = missing.get(quantity, 0) + count
        sums = {name: getattr(self, name) + getattr(later, name) for name in _SUMS}
        return Episode(self.test, self.first, later.last, codes=codes, missing=missing, sun=self.sun + later.sun,
                       value_low=min(self.value_low, later.value_low),
                       value_high=max(self.value_high, later.value_high),
                       azimuth_low=min(self.azimuth_low, later.azimuth_low),
                       azimuth_high=max(self.azimuth_high, later.azimuth_high),
                       elevation_low=min(self.elevation_low, later.elevation_low),
                       elevation_high=max(self.elevation_high, later.elevation_high), **sums)


_SUMS = ("minutes", "value_count", "value_sum", "below", "sun_shows", "direct_lost", "morning", "moist",
         "humid_known", "closure_low", "closure_high", "closure_sum", "closure_count", "pyrgeometer", "around",
         "no_record")


def episodes_of(span):
    """The episodes of every test in a span of Minutes, in time order per test."""
    if not len(span):
        return []
    context = _Context(span)
    failing = {}
    for (flag, code), meaning in CODES.items():
        hit = span.flags[flag] == code
        if hit.any():
            failing.setdefault(meaning.test, []).append(((flag, code), hit))
    if context.direct_lost.any():
        failing[DIRECT_LOST] = [(None, context.direct_lost)]
    episodes = []
    for test, hits in failing.items():
        episodes += _episodes_of_test(span, context, test, hits)
    return episodes


class _Context:
    """What every test's episodes are measured with, computed once per span."""

    def __init__(self, span):
        v = span.values
        self.direct_part = v["GSW"] - v["DIF"]
        self.day = span.sun == DAY
        self.sun_shows = self.day & (self.direct_part >= SUN_SHOWS_FROM)
        direct_flag = limit_flag("DIR")
        direct_below = np.zeros(len(span), dtype=bool)
        for (flag, code), meaning in CODES.items():
            if flag == direct_flag and meaning.below:
                direct_below |= span.flags[flag] == code
        with np.errstate(invalid="ignore"):
            self.direct_lost = self.sun_shows & ((v["DIR"] < DIRECT_LOST_BELOW * self.direct_part) | direct_below)
        self.morning = span.morning
        self.humid_known = np.isfinite(v["RH"])
        self.moist = v["RH"] >= MOIST_FROM
        closure = span.closure
        self.closure = closure
        self.closure_known = np.isfinite(closure)
        self.closure_low = closure < CLOSURE_LOW
        self.closure_high = closure > CLOSURE_HIGH
        pyrgeometer = np.zeros(len(span), dtype=bool)
        for (flag, code), meaning in CODES.items():
            if meaning.family == PYRGEOMETER:
                pyrgeometer |= span.flags[flag] == code
        self.pyrgeometer = pyrgeometer
        self.elevation = 90.0 - span.zenith
        # Minutes of the span's whole range, to count missing values and minutes without a record around episodes.
        self.start = int(span.time[0])
        self.at = span.time - self.start
        recorded = np.zeros(int(span.time[-1]) - self.start + 1, dtype=np.int64)
        recorded[self.at] = 1
        self.no_record = np.concatenate(([0], np.cumsum(1 - recorded)))
        self._missing = {}
        self.span = span

    def missing(self, quantity):
        """Cumulative count of the minutes of the range where the quantity is missing (its record there)."""
        if quantity not in self._missing:
            dense = np.zeros(len(self.no_record) - 1, dtype=np.int64)
            dense[self.at] = self.span.missing(quantity)
            self._missing[quantity] = np.concatenate(([0], np.cumsum(dense)))
        return self._missing[quantity]


def _episodes_of_test(span, context, test, hits):
    fails = np.zeros(len(span), dtype=bool)
    for _, hit in hits:
        fails |= hit
    at = np.flatnonzero(fails)
    times = span.time[at]
    starts = np.concatenate(([0], np.flatnonzero(np.diff(times) > BRIDGE) + 1))
    ends = np.append(starts[1:], len(at))

    def counts(mask):
        return np.add.reduceat(mask[at].astype(np.int64), starts)

    def sums(values):
        return np.add.reduceat(np.where(np.isfinite(values[at]), values[at], 0.0), starts)

    def extreme(values, reduce, empty):
        chosen = np.where(np.isfinite(values[at]), values[at], empty)
        return reduce.reduceat(chosen, starts)

    quantity = TESTS[test].quantity
    value = span.values.get(quantity, np.full(len(span), np.nan))
    known = np.isfinite(value)
    below = np.zeros(len(span), dtype=bool)
    for code, hit in hits:
        if code is not None and CODES[code].below:
            below |= hit
    day_elevation = np.where(context.day, context.elevation, np.nan)
    columns = {
        "minutes": ends - starts, "value_count": counts(known), "value_sum": sums(value),
        "value_low": extreme(value, np.minimum, np.inf), "value_high": extreme(value, np.maximum, -np.inf),
        "below": counts(below), "sun_shows": counts(context.sun_shows), "direct_lost": counts(context.direct_lost),
        "morning": counts(context.morning), "moist": counts(context.moist),
        "humid_known": counts(context.humid_known), "closure_low": counts(context.closure_low),
        "closure_high": counts(context.closure_high), "closure_sum": sums(context.closure),
        "closure_count": counts(context.closure_known), "pyrgeometer": counts(context.pyrgeometer),
        "elevation_low": extreme(day_elevation, np.minimum, np.inf),
        "elevation_high": extreme(day_elevation, np.maximum, -np.inf),
    }
    by_day = context.day[at]
    if by_day.any():
        azimuth = np.full(len(span), np.nan)
        azimuth[at[by_day]] = span.azimuths(at[by_day])
        columns["azimuth_low"] = extreme(azimuth, np.minimum, np.inf)
        columns["azimuth_high"] = extreme(azimuth, np.maximum, -np.inf)
    suns = np.stack([counts(span.sun == s) for s in (DAY, TWILIGHT, NIGHT)], axis=1)
    codes = {code: counts(hit) for code, hit in hits if code is not None}
    firsts, lasts = times[starts], times[ends - 1]
    low = np.maximum(firsts - AROUND, context.start) - context.start
    high = np.minimum(lasts + AROUND, int(span.time[-1])) - context.start + 1
    related = _related(test)
    missing = {q: context.missing(q)[high] - context.missing(q)[low] for q in related}
    no_record = context.no_record[high] - context.no_record[low]
    episodes = []
    for i in range(len(starts)):
        episodes.append(Episode(
            test, int(firsts[i]), int(lasts[i]), sun=suns[i],
            codes={code: int(c[i]) for code, c in codes.items() if c[i]},
            missing={q: int(m[i]) for q, m in missing.items()}, around=int(high[i] - low[i]),
            no_record=int(no_record[i]), **{name: values[i].item() for name, values in columns.items()}))
    return episodes


def _related(test):
    """The quantities whose missing values speak for an outage behind a test's failures: its own, and for a
    shortwave component the other components, which the same sun tracker and logger carry."""
    quantities = [q for q in TESTS[test].quantities if q in RADIATION]
    if any(q in SHORTWAVE for q in quantities):
        quantities += SHORTWAVE
    return tuple(dict.fromkeys(quantities))


def join(episodes):
    """Episodes of one test from spans that follow one another, those at most BRIDGE minutes apart joined; of the
    direct lost while the global shows the sun, only those of at least DIRECT_LOST_MINUTES (clouds passing make
    shorter ones: the pyrheliometer and the pyranometer see a cloud's edge at slightly different times)."""
    joined = []
    for episode in sorted(episodes, key=lambda e: (e.test, e.first)):
        if joined and joined[-1].test == episode.test and episode.first - joined[-1].last <= BRIDGE:
            joined[-1] = joined[-1].joined(episode)
        else:
            joined.append(episode)
    return [e for e in joined if e.test != DIRECT_LOST or e.minutes >= DIRECT_LOST_MINUTES]
