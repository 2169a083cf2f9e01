"""The rule of `shading`: a drop that recurs where the sun stands at the same azimuth and elevation on many days,
an obstacle in its path.

The sun's beam is read twice: as the direct (DIR over the cosine of the zenith angle) and as the global sees it
((GSW - DIF) over the same cosine). Each is set against a clear-sky beam 1367 * 0.7^(AM^0.678) through the air mass
AM; a day's clear level is the 90th percentile of that ratio with the zenith angle below 80 degrees, and a day is
sunny when it is at least SUNNY. On a sunny day, a minute with the sun at least 2 degrees high whose beam is below
DROP of the day's clear level has lost it. The sky is cut into cells of CELL degrees of azimuth and elevation; a
cell lost the beam on a day when at least half of that day's minutes in it did.

Cells that lost it on at least 2 days and on at least SHARE of the sunny days the sun passed them are gathered
into obstacles (cells that touch). An obstacle is a pattern when the days on which it lost the beam are at least
DAYS, at least SHARE of the sunny days the sun passed it, and more than clouds explain: the chance of as many such
days from clouds alone (each day's share of cells that lost the beam, taken as independent from cell to cell, a
generous estimate for clouds, which cover neighbouring cells together) is below CHANCE. An obstacle seen by both
readings shades the site; by the direct alone the pyrheliometer; by the global alone the global's pyranometer."""

import numpy as np

from .patterns import Pattern, SHORTWAVE, day_text
from .sun import DAY

CELL = 2.0  # degrees
AZIMUTH_CELLS, ELEVATION_CELLS = int(360 / CELL), int(90 / CELL)
LOWEST = 2.0  # degrees of elevation
CLEAR_LEVEL_ZENITH = 80.0
SUNNY = 0.5
DROP = 0.4
AROUND = 90  # minutes
BOTH_SIDES = 0.6
SHARE = 0.6
DAYS = 3
CHANCE = 1e-6
READINGS = {"DIR": "the direct", "GSW": "the global (GSW - DIF)"}


def clear_beam(zenith):
    """The clear-sky direct-normal beam (W/m2) at zenith angles below 90 degrees."""
    cosine = np.cos(np.radians(zenith))
    air_mass = 1.0 / (cosine + 0.50572 * np.clip(96.07995 - zenith, 1e-3, None) ** -1.6364)
    return 1367.0 * 0.7 ** (air_mass ** 0.678)


class ShadingRule:
    def __init__(self):
        self._readings = {name: _Reading() for name in READINGS}

    def add_day(self, day, span):
        up = (span.sun == DAY) & (span.zenith <= 90.0 - LOWEST)
        if up.sum() < 60:
            return
        chosen = np.flatnonzero(up)
        zenith = span.zenith[chosen]
        azimuth = span.azimuth[chosen]
        cosine = np.cos(np.radians(zenith))
        expected = clear_beam(zenith)
        v = {q: span.values[q][chosen] for q in ("GSW", "DIF", "DIR")}
        beams = {"DIR": v["DIR"] / cosine, "GSW": (v["GSW"] - v["DIF"]) / cosine}
        cells = (np.floor(azimuth / CELL).clip(0, AZIMUTH_CELLS - 1) * ELEVATION_CELLS
                 + np.floor((90.0 - zenith) / CELL).clip(0, ELEVATION_CELLS - 1))
        for name, beam in beams.items():
            self._readings[name].add_day(day, beam / expected, zenith, cells, span.time[chosen])

    def patterns(self):
        found = {name: reading.obstacles() for name, reading in self._readings.items()}
        patterns = []
        for obstacle in found["DIR"]:
            twin = next((o for o in found["GSW"] if o.overlaps(obstacle)), None)
            if twin is not None:
                found["GSW"].remove(twin)
            patterns.append(obstacle.pattern(["DIR", "GSW"] if twin else ["DIR"]))
        patterns += [obstacle.pattern(["GSW"]) for obstacle in found["GSW"]]
        return patterns


class _Reading:
    """One reading of the beam over the run: per sunny day and cell the sun passed, whether it lost the beam there,
    its minutes, the first and the last."""

    def __init__(self):
        self.parts = []  # arrays of (cell, day, lost, minutes, first, last)

    def add_day(self, day, ratio, zenith, cells, times):
        known = np.isfinite(ratio) & np.isfinite(cells)
        level_from = known & (zenith < CLEAR_LEVEL_ZENITH)
        if level_from.sum() < 30:
            return
        level = np.percentile(ratio[level_from], 90)
        if level < SUNNY:
            return
        dipped = _dips(np.where(known, ratio / level, np.nan), times)
        cells, dipped, times = cells[known].astype(np.int64), dipped[known], times[known]
        size = AZIMUTH_CELLS * ELEVATION_CELLS
        minutes = np.bincount(cells, minlength=size)
        visited = np.flatnonzero(minutes)
        lost = np.bincount(cells, weights=dipped, minlength=size)[visited] * 2 >= minutes[visited]
        first = np.full(size, np.iinfo(np.int64).max)
        last = np.full(size, np.iinfo(np.int64).min)
        np.minimum.at(first, cells, times)
        np.maximum.at(last, cells, times)
        self.parts.append(np.stack([visited, np.full(len(visited), day), lost, minutes[visited], first[visited],
                                    last[visited]], axis=1))

    def obstacles(self):
        if not self.parts:
            return []
        entries = np.concatenate(self.parts)
        cells, days, lost = entries[:, 0], entries[:, 1], entries[:, 2].astype(bool)
        size = AZIMUTH_CELLS * ELEVATION_CELLS
        passed = np.bincount(cells, minlength=size)
        lost_days = np.bincount(cells[lost], minlength=size)
        candidates = (lost_days >= 2) & (lost_days >= SHARE * np.maximum(passed, 1))
        _, day_of = np.unique(days, return_inverse=True)
        share = np.bincount(day_of, weights=lost) / np.bincount(day_of)
        found = []
        for group in _touching(candidates):
            obstacle = _obstacle(group, entries, lost, day_of, share)
            if obstacle is not None:
                found.append(obstacle)
        return found


def _dips(ratio, times):
    """Where the beam (over the day's clear level) is below DROP of what it is on both sides within AROUND
    minutes, and that is at least BOTH_SIDES: lost to something passing, not to the sun setting into haze."""
    grid = np.full(int(times[-1] - times[0]) + 1 + 2 * AROUND, -np.inf)
    at = (times - times[0]).astype(np.int64) + AROUND
    grid[at] = np.where(np.isfinite(ratio), ratio, -np.inf)
    windows = np.lib.stride_tricks.sliding_window_view(grid, AROUND)
    before = windows[at - AROUND].max(axis=1)  # the minutes [t - AROUND, t)
    after = windows[at + 1].max(axis=1)  # the minutes (t, t + AROUND]
    sides = np.minimum(before, after)
    with np.errstate(invalid="ignore"):
        return (ratio < DROP * sides) & (sides >= BOTH_SIDES)


def _obstacle(cells, entries, lost, day_of, share):
    mine = np.isin(entries[:, 0], cells)
    passed = np.bincount(day_of[mine], minlength=len(share))
    passed_days = np.flatnonzero(passed)
    lost_days = np.unique(day_of[mine & lost])
    if len(lost_days) < DAYS or len(lost_days) < SHARE * len(passed_days):
        return None
    chance = 1.0 - (1.0 - share[passed_days]) ** passed[passed_days]
    if _tail(len(lost_days), chance) >= CHANCE:
        return None
    return _Obstacle(cells, entries[mine & lost], len(lost_days), len(passed_days), float(chance.sum()))


class _Obstacle:
    def __init__(self, cells, losses, lost_days, passed_days, expected):
        azimuths, elevations = np.divmod(np.asarray(cells), ELEVATION_CELLS)
        self.azimuths = (azimuths.min() * CELL, (azimuths.max() + 1) * CELL)
        self.elevations = (elevations.min() * CELL, (elevations.max() + 1) * CELL)
        self.losses = losses
        self.lost_days, self.passed_days, self.expected = lost_days, passed_days, expected

    def overlaps(self, other):
        return (self.azimuths[0] < other.azimuths[1] and other.azimuths[0] < self.azimuths[1]
                and self.elevations[0] < other.elevations[1] and other.elevations[0] < self.elevations[1])

    def pattern(self, readings):
        days, which = np.unique(self.losses[:, 1], return_inverse=True)
        per_day = np.bincount(which, weights=self.losses[:, 3])
        focus_day = days[int(np.argmax(per_day))]
        focus = int(self.losses[self.losses[:, 1] == focus_day, 4].min())
        who = (" and ".join(READINGS[r] for r in readings) + (" lose" if len(readings) > 1 else " loses"))
        where = ("an obstacle shading the site" if len(readings) > 1 else
                 "something shading the pyrheliometer" if readings == ["DIR"] else
                 "something shading the global's pyranometer")
        evidence = (f"{who} the sun's beam (below {DROP:.0%} of the beam before and after it) with the sun at "
                    f"azimuth "
                    f"{self.azimuths[0]:.0f} to {self.azimuths[1]:.0f} degrees, elevation {self.elevations[0]:.0f} "
                    f"to {self.elevations[1]:.0f}, on {self.lost_days} of the {self.passed_days} sunny days it "
                    f"passed there from {day_text(days[0])} to {day_text(days[-1])} ({self.expected:.1f} expected "
                    f"from clouds): {where}")
        return SkyPattern("shading", readings[0], int(self.losses[:, 4].min()), int(self.losses[:, 5].max()),
                          int(self.losses[:, 3].sum()), focus, evidence, azimuths=self.azimuths,
                          elevations=self.elevations)


class SkyPattern(Pattern):
    """A shading pattern explains the episodes of the shortwave tests by day within its days whose sun stood in its
    cells."""

    def __init__(self, *arguments, azimuths, elevations):
        super().__init__(*arguments)
        self.azimuths, self.elevations = azimuths, elevations

    def explains(self, episode):
        if not (episode.first <= self.last + 1440 and episode.last >= self.first - 1440):
            return False
        from .families import TESTS
        return (TESTS[episode.test].quantity in SHORTWAVE
                and episode.azimuth_low < self.azimuths[1] and episode.azimuth_high > self.azimuths[0]
                and episode.elevation_low < self.elevations[1] and episode.elevation_high > self.elevations[0])


def _touching(mask):
    """The groups of cells of the mask that touch (sides or corners), each a list of cell numbers."""
    grid = mask.reshape(AZIMUTH_CELLS, ELEVATION_CELLS)
    seen = np.zeros_like(grid, dtype=bool)
    groups = []
    for start in zip(*np.nonzero(grid)):
        if seen[start]:
            continue
        stack, group = [start], []
        seen[start] = True
        while stack:
            a, e = stack.pop()
            group.append(a * ELEVATION_CELLS + e)
            for da in (-1, 0, 1):
                for de in (-1, 0, 1):
                    n = (a + da, e + de)
                    if 0 <= n[0] < AZIMUTH_CELLS and 0 <= n[1] < ELEVATION_CELLS and grid[n] and not seen[n]:
                        seen[n] = True
                        stack.append(n)
        groups.append(group)
    return groups


def _tail(count, chances):
    """The chance that at least count of independent days, each with its own chance, come out."""
    distribution = np.zeros(len(chances) + 1)
    distribution[0] = 1.0
    for p in chances:
        distribution[1:] = distribution[1:] * (1 - p) + distribution[:-1] * p
        distribution[0] *= 1 - p
    return float(distribution[count:].sum()) if count <= len(chances) else 0.0
