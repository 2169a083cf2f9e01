"""The minutes of a run cut into days of local mean solar time (UTC + longitude / 15 h: the days of the report),
so that a day's daylight is never cut in two, whatever the spans the run is read in."""

import numpy as np

from .patterns import longitude_shift, solar_day


class SolarDays:
    """Takes spans of Minutes in time order and gives back each solar day's Minutes once the day is whole (or the
    run has ended)."""

    def __init__(self, settings):
        self.shift = longitude_shift(settings)
        self._held = None  # the minutes of the last day of the spans so far

    def add(self, span):
        """(day, Minutes) of every day that the span completes."""
        if self._held is not None:
            span = span.__class__.joined(self._held, span)
        self._held = None
        if not len(span):
            return []
        days = solar_day(span.time, self.shift)
        bounds = np.flatnonzero(np.diff(days)) + 1
        starts, ends = np.concatenate(([0], bounds)), np.append(bounds, len(days))
        self._held = span.take(slice(int(starts[-1]), int(ends[-1])))
        return [(int(days[s]), span.take(slice(int(s), int(e)))) for s, e in zip(starts[:-1], ends[:-1])]

    def finish(self):
        """The last day, held until the end."""
        held, self._held = self._held, None
        return [] if held is None or not len(held) else [(int(solar_day(held.time[:1], self.shift)[0]), held)]
