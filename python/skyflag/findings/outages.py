"""Outages: runs of at least MINUTES minutes in which a radiation quantity the run measured has no value (its
limit test not made) or there is no record at all, gaps of at most BRIDGE minutes with a value bridged. Runs of
several quantities that cover nearly the same minutes (each at least OVERLAP of the two together) are one outage of
those quantities."""

from dataclasses import dataclass

import numpy as np

from .. import _memory_qc
from .episodes import BRIDGE
from .minutes import RADIATION
from .sun import DAY, NIGHT, TWILIGHT, sun_of

MINUTES = 60
OVERLAP = 0.9


@dataclass
class Outage:
    quantities: tuple
    first: int
    last: int
    sun: np.ndarray  # minutes by day, twilight, night (of those the sun's place is known)
    no_record: int  # minutes of it without a record

    @property
    def minutes(self):
        return self.last - self.first + 1


class OutageRule:
    def __init__(self, settings):
        self.settings = settings
        self._runs = {q: [] for q in RADIATION}  # quantity -> [first, last, sun counts]
        self._measured = dict.fromkeys(RADIATION, 0)
        self._last = None  # the last minute with a record so far

    def add(self, span):
        if not len(span):
            return
        times = span.time
        gaps = np.flatnonzero(np.diff(times) > 1)
        holes = [(int(times[i]) + 1, int(times[i + 1]) - 1) for i in gaps]
        if self._last is not None and times[0] > self._last + 1:
            holes.insert(0, (self._last + 1, int(times[0]) - 1))
        self._last = int(times[-1])
        hole_suns = [self._sun_counts(first, last) for first, last in holes]
        for quantity in RADIATION:
            missing = span.missing(quantity)
            self._measured[quantity] += int(np.count_nonzero(~missing))
            runs = _runs(times, missing, span.sun)
            runs += [[first, last, sun, last - first + 1] for (first, last), sun in zip(holes, hole_suns)]
            self._join(quantity, sorted(runs, key=lambda r: r[0]))

    def _sun_counts(self, first, last):
        """Minutes of a span without records by day, twilight and night (the sun's place from the engine)."""
        if self.settings is None:
            return np.zeros(3, dtype=np.int64)
        minutes = np.arange(first, last + 1, dtype=np.int64)
        reals, _, _ = _memory_qc.qc(self.settings.as_dict(), minutes, {}, False, 1)
        fields = [title for title, _, _, kind in _memory_qc.record_fields(False) if kind == "real"]
        return np.bincount(sun_of(reals[fields.index("Z")]), minlength=3)

    def _join(self, quantity, runs):
        held = self._runs[quantity]
        for run in runs:
            if held and run[0] - held[-1][1] <= BRIDGE:
                held[-1] = [held[-1][0], max(held[-1][1], run[1]), held[-1][2] + run[2], held[-1][3] + run[3]]
            else:
                held.append(run)

    @property
    def measured(self):
        """The radiation quantities with a value somewhere in the run."""
        return {q for q, count in self._measured.items() if count}

    def outages(self):
        runs = [(q, *run) for q in self.measured for run in self._runs[q] if run[1] - run[0] + 1 >= MINUTES]
        runs.sort(key=lambda r: (r[1], RADIATION.index(r[0])))
        outages = []
        for quantity, first, last, sun, no_record in runs:
            twin = next((o for o in outages if _alike(o, first, last)), None)
            if twin is not None:
                twin.quantities += (quantity,)
            else:
                outages.append(Outage((quantity,), first, last, np.asarray(sun), no_record))
        return outages


def _alike(outage, first, last):
    both = max(outage.last, last) - min(outage.first, first) + 1
    return (min(outage.last, last) - max(outage.first, first) + 1) >= OVERLAP * both


def _runs(times, missing, sun):
    """[first, last, minutes by sun, minutes without a record (none)] of the runs of records with the quantity
    missing, each a run of consecutive records at most BRIDGE minutes apart."""
    at = np.flatnonzero(missing)
    if not len(at):
        return []
    starts = np.concatenate(([0], np.flatnonzero(np.diff(times[at]) > BRIDGE) + 1))
    ends = np.append(starts[1:], len(at))
    counts = [np.add.reduceat((sun[at] == s).astype(np.int64), starts) for s in (DAY, TWILIGHT, NIGHT)]
    return [[int(times[at[s]]), int(times[at[e - 1]]), np.array([c[i] for c in counts]), 0]
            for i, (s, e) in enumerate(zip(starts, ends))]
