"""Patterns: what a rule finds over many days rather than in one episode (a clock that is off, a component that
drifts, an obstacle in the sun's path). A pattern is a finding of its own, and the cause of the episodes it
explains."""

from dataclasses import dataclass

import numpy as np

SHORTWAVE = ("GSW", "DIF", "DIR", "SWup")


@dataclass
class Pattern:
    cause: str
    quantity: str
    first: int  # minutes since 1970 UTC
    last: int
    minutes: int  # the minutes it affects
    focus: int  # a minute of the day that shows it best
    evidence: str

    def explains(self, episode):
        """Whether an episode is one of the pattern's effects: by default one of a shortwave test, by day, within
        its span."""
        from .families import TESTS
        from .sun import DAY
        return (TESTS[episode.test].quantity in SHORTWAVE and int(np.argmax(episode.sun)) == DAY
                and episode.first <= self.last and episode.last >= self.first)


def solar_day(minutes, shift):
    """The local mean solar day (days since 1970) of minutes since 1970 UTC, the site's longitude shift minutes
    east of Greenwich."""
    return (np.asarray(minutes, dtype=np.int64) + shift) // 1440


def day_text(day):
    """A day since 1970 as yyyy-mm-dd."""
    return str(np.datetime64(int(day), "D"))


def longitude_shift(settings):
    """Minutes of local mean solar time ahead of UTC at the settings' site (0 without settings)."""
    return 0 if settings is None else int(round(float(settings.xlong) * 4.0))
