"""The rule of `shading`: a drop that recurs where the sun stands at the same azimuth and elevation on many days,
an obstacle in its path.

The sun's beam is read twice: as the direct (DIR over the cosine of the zenith angle) and as the global sees it
((GSW - DIF) over the same cosine). Each is set against a clear-sky beam 1367 * 0.7^(AM^0.678) through the air mass
AM; a day's clear level is the 90th percentile of that ratio with the zenith angle below 80 degrees, and a day is
sunny when it is at least SUNNY. On a sunny day, a minute with the sun at least LOWEST degrees high has lost the beam
when it is below DROP of what it is on both sides within AROUND minutes, and that is at least BOTH_SIDES of the
day's clear level: lost to something passing, not to the sun setting into haze. The sky is cut into cells of CELL
degrees of azimuth (from the run's ephemeris) and elevation; a cell lost the beam on a day when at least half of
that day's minutes in it did.

Cells that lost it on at least 2 days and on at least CELL_SHARE of the sunny days the sun passed them are gathered
into obstacles (cells that touch). An obstacle may stand for a while only: the sunny days the sun passed it are cut
into stretches where GAP of them in a row did not lose the beam, and a stretch counts when the obstacle lost it on
at least DAYS of its days and SHARE of them, more than clouds explain: the chance of as many such days from clouds
alone is below CHANCE, a day's chance being its cells that lost the beam and, for each run of them along the sun's
path, the obstacle's cells that would touch it, over the cells it passed. An obstacle seen by both readings shades
the site; by the direct alone the pyrheliometer; by the global alone the global's pyranometer."""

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
CELL_SHARE = 0.3
DAYS = 4
GAP = 3
CHANCE = 1e-5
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
        cosine = np.cos(np.radians(zenith))
        expected = clear_beam(zenith)
        v = {q: span.values[q][chosen] for q in ("GSW", "DIF", "DIR")}
        ratios = {"DIR": v["DIR"] / cosine / expected, "GSW": (v["GSW"] - v["DIF"]) / cosine / expected}
        levels = {name: _clear_level(ratio, zenith) for name, ratio in ratios.items()}
        if not any(level >= SUNNY for level in levels.values()):
            return
        azimuth = span.azimuths(chosen)  # only on sunny days: the ephemeris is the costly part
        cells = (np.floor(azimuth / CELL).clip(0, AZIMUTH_CELLS - 1) * ELEVATION_CELLS
                 + np.floor((90.0 - zenith) / CELL).clip(0, ELEVATION_CELLS - 1))
        for name, ratio in ratios.items():
            if levels[name] >= SUNNY:
                self._readings[name].add_day(day, ratio / levels[name], cells, span.time[chosen])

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

    def add_day(self, day, ratio, cells, times):
        """A sunny day: the beam over its clear level at each minute, the cell of the sky and the time."""
        known = np.isfinite(ratio) & np.isfinite(cells)
        dipped = _dips(np.where(known, ratio, np.nan), times)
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
        candidates = (lost_days >= 2) & (lost_days >= CELL_SHARE * np.maximum(passed, 1))
        _, day_of = np.unique(days, return_inverse=True)
        found = []
        for group in _touching(candidates):
            obstacle = _obstacle(group, entries, lost, day_of, _Clouds(entries, lost, day_of))
            if obstacle is not None:
                found.append(obstacle)
        return found


class _Clouds:
    """Per sunny day, what clouds could make of an obstacle: the cells the sun passed, those that lost the beam,
    and the runs of them along the sun's path (cells that lost it one after another)."""

    def __init__(self, entries, lost, day_of):
        order = np.lexsort((entries[:, 4], day_of))
        path_lost, path_day = lost[order], day_of[order]
        starts = path_lost & np.concatenate(([True], ~path_lost[:-1] | (path_day[1:] != path_day[:-1])))
        self.visited = np.bincount(day_of)
        self.lost = np.bincount(day_of, weights=lost)
        self.runs = np.bincount(path_day, weights=starts, minlength=len(self.visited))

    def chance(self, days, cells):
        """The chance that clouds made an obstacle of that many cells on the sun's path lose the beam on each
        day: the cells that lost it that day, and for each run of them the cells before it that would touch it,
        over the cells passed."""
        return np.minimum(1.0, (self.lost[days] + self.runs[days] * cells) / self.visited[days])


def _clear_level(ratio, zenith):
    """The day's clear level of a reading: the 90th percentile of the beam over the clear-sky beam with the zenith
    angle below CLEAR_LEVEL_ZENITH; 0 with fewer than 30 such minutes."""
    usable = np.isfinite(ratio) & (zenith < CLEAR_LEVEL_ZENITH)
    return float(np.percentile(ratio[usable], 90)) if usable.sum() >= 30 else 0.0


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


def _obstacle(cells, entries, lost, day_of, clouds):
    """The obstacle of touching cells, or None. An obstacle may stand for a while only: the sunny days the sun
    passed the cells are cut where GAP of them in a row did not lose the beam, and each stretch of days is judged
    alone: the beam lost on at least DAYS of its days and SHARE of them, more than clouds explain."""
    mine = np.isin(entries[:, 0], cells)
    passed = np.bincount(day_of[mine])
    passed_days = np.flatnonzero(passed)
    lost_on = np.isin(passed_days, day_of[mine & lost])
    kept, chance = [], []
    for stretch in _stretches(lost_on):
        days, hit = passed_days[stretch], lost_on[stretch]
        odds = clouds.chance(days, passed[days])
        if hit.sum() >= DAYS and hit.sum() >= SHARE * len(days) and _tail(int(hit.sum()), odds) < CHANCE:
            kept.append(stretch)
            chance.append(odds.sum())
    if not kept:
        return None
    stretch = np.concatenate(kept)
    days = passed_days[stretch]
    losses = entries[mine & lost & np.isin(day_of, days)]
    return _Obstacle(cells, losses, int(lost_on[stretch].sum()), len(days), float(np.sum(chance)))


def _stretches(lost_on):
    """Positions of the stretches of days: runs that end where GAP days in a row did not lose the beam."""
    hits = np.flatnonzero(lost_on)
    if not len(hits):
        return []
    breaks = np.flatnonzero(np.diff(hits) > GAP) + 1
    return [np.arange(hits[s[0]], hits[s[-1]] + 1) for s in np.split(np.arange(len(hits)), breaks)]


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
