"""Figure of the whole run: the closure ratio GSW / (DIR + DIF) and the diffuse ratio DIF / GSW against the
solar zenith angle, with the bounds of the comparison tests and each point coloured by its flag."""

from dataclasses import dataclass

import numpy as np

from .drawing import new_figure, outside_legend, save
from .flags import CATEGORY_COLOURS, CODE_CATEGORIES, Worst, describe

SIZE = (13.0, 10.0)  # inches

# Ratios are tested only where their denominator exceeds this, W/m².
TESTED_ABOVE = 50.0
HIGH_SUN_LIMIT = 75.0  # degrees of Z: the tighter bounds apply up to here
TESTED_BELOW = 93.0  # degrees of Z: no ratio test at or beyond

# Bounds of the ratio tests by zenith angle, drawn when the records do not carry them (short records):
# (Z from, Z to, G/S min, G/S max, DRmax).
FIXED_BOUNDS = ((0.0, HIGH_SUN_LIMIT, 0.92, 1.08, 1.05), (HIGH_SUN_LIMIT, TESTED_BELOW, 0.85, 1.15, 1.10))

# Points in the colours of the flag key of every page: a failure in its test's category (both codes of the ratio
# tests are comparison tests, told apart by their marker and by the zenith angle), a pass in the key's green darkened
# to show as points on white, an untested ratio grey.
NOT_TESTED_COLOUR, PASSED_COLOUR = "0.65", "#7dba78"
MARKERS = {2: "^"}  # code -> marker, else a dot
BOUND_STYLE = dict(color="black", linewidth=1.2)


BOUND_TITLES = ("G/S min", "G/S max", "DRmax")
# The columns the points are drawn from.
POINT_TITLES = ("Z", "GSW", "DIF", "DIR", "qc7", "qc8")

RATIO_QUANTUM = 1e-5  # the run's ratios are counted to this, for the range of the view
PLACES_PER_PIXEL = 2  # points are drawn at half-pixel places, each place once per flag code
MARGIN = 8  # pixels: a point this close outside a panel still shows part of its marker


def closure_points(table):
    total = table["DIR"] + table["DIF"]
    usable = (total > TESTED_ABOVE) & np.isfinite(table["GSW"]) & np.isfinite(table["Z"])
    return table["Z"][usable], table["GSW"][usable] / total[usable], table["qc7"][usable]


def diffuse_points(table):
    usable = (table["GSW"] > TESTED_ABOVE) & np.isfinite(table["DIF"]) & np.isfinite(table["Z"])
    return table["Z"][usable], table["DIF"][usable] / table["GSW"][usable], table["qc8"][usable]


def _codes(flags):
    return np.where(np.isfinite(flags), flags, -1).astype(int)


def _bound_pairs(table, title):
    """The distinct (Z to a tenth of a degree, bound) pairs of the records."""
    pairs = np.column_stack([np.round(table["Z"], 1), table[title]])
    return np.unique(pairs[np.isfinite(pairs).all(axis=1)], axis=0)


@dataclass
class RatioTally:
    """What one ratio panel needs of a run's points before they are drawn: how its ratios spread (for the view)
    and how many points each flag code has (for the legend). Its size is that of the distinct ratios, not of the
    points."""
    ratios: np.ndarray  # the distinct finite ratios rounded to RATIO_QUANTUM, ascending
    counts: np.ndarray  # points of each
    codes: dict  # flag code -> points

    @staticmethod
    def of(points):
        _, ratio, flags = points
        finite = np.round(ratio[np.isfinite(ratio)] / RATIO_QUANTUM) * RATIO_QUANTUM
        ratios, counts = np.unique(finite, return_counts=True)
        codes, code_counts = np.unique(_codes(flags), return_counts=True)
        return RatioTally(ratios, counts, dict(zip(codes.tolist(), code_counts.tolist())))

    @staticmethod
    def joined(parts):
        ratios, which = np.unique(np.concatenate([p.ratios for p in parts]), return_inverse=True)
        counts = np.bincount(which, weights=np.concatenate([p.counts for p in parts]), minlength=len(ratios))
        codes = {}
        for part in parts:
            for code, count in part.codes.items():
                codes[code] = codes.get(code, 0) + count
        return RatioTally(ratios, counts.astype(np.int64), codes)

    def percentile(self, q):
        """The q-th percentile of the ratios, interpolated between neighbours as numpy.percentile does."""
        rank = (self.counts.sum() - 1) * q / 100
        below = np.floor(rank)
        ends = np.cumsum(self.counts)
        low, high = self.ratios[np.searchsorted(ends, [below, min(below + 1, ends[-1] - 1)], side="right")]
        return low + (rank - below) * (high - low)

    def beyond(self, low, high):
        return int(self.counts[(self.ratios < low) | (self.ratios > high)].sum())


@dataclass
class RatioSummary:
    """What the figure of the ratio tests needs of a run's records before their points are drawn."""
    closure: RatioTally  # of GSW / (DIR + DIF) where the closure ratio is tested, flag qc7
    diffuse: RatioTally  # of DIF / GSW where the diffuse ratio is tested, flag qc8
    bounds: dict  # bound title -> its distinct (Z, bound) pairs in the records (none in short records)
    lowest: float  # the lowest Z with GSW above TESTED_ABOVE

    @staticmethod
    def joined(parts):
        bounds = {t: np.unique(np.concatenate([p.bounds[t] for p in parts]), axis=0) for t in BOUND_TITLES}
        return RatioSummary(RatioTally.joined([p.closure for p in parts]),
                            RatioTally.joined([p.diffuse for p in parts]), bounds,
                            min([p.lowest for p in parts], default=TESTED_BELOW))


def ratio_summary(table):
    return RatioSummary(RatioTally.of(closure_points(table)), RatioTally.of(diffuse_points(table)),
                        {t: _bound_pairs(table, t) for t in BOUND_TITLES},
                        float(np.nanmin(table["Z"][table["GSW"] > TESTED_ABOVE], initial=TESTED_BELOW)))


class PointPlaces:
    """The places (half pixels) of one panel where points of each flag code lie, gathered a table at a time: a
    run of years draws no more markers than the panel has places."""

    def __init__(self, axes):
        self._axes = axes
        self._places = {}  # code -> distinct place keys

    def add(self, points):
        zenith, ratio, flags = points
        pixels = self._axes.transData.transform(np.column_stack([zenith, ratio]))
        box = self._axes.bbox
        inside = ((pixels[:, 0] > box.x0 - MARGIN) & (pixels[:, 0] < box.x1 + MARGIN) &
                  (pixels[:, 1] > box.y0 - MARGIN) & (pixels[:, 1] < box.y1 + MARGIN))
        places = np.round(pixels[inside] * PLACES_PER_PIXEL).astype(np.int64)
        keys = places[:, 0] << 32 | places[:, 1]
        codes = _codes(flags)[inside]
        for code in np.unique(codes).tolist():
            self._places[code] = np.union1d(self._places.get(code, np.zeros(0, np.int64)), keys[codes == code])

    def scatter(self, tally, flag_title):
        """Markers at the places of each code, failures on top, the legend counting every point."""
        for code in sorted(tally.codes, key=lambda c: (c > 0, c)):
            keys = self._places.get(code, np.zeros(0, np.int64))
            pixels = np.column_stack([keys >> 32, keys & 0xFFFFFFFF]) / PLACES_PER_PIXEL
            zenith, ratio = self._axes.transData.inverted().transform(pixels.reshape(-1, 2)).T
            self._axes.scatter(zenith, ratio, s=9 if code <= 0 else 18, color=point_colour(flag_title, code),
                               marker=MARKERS.get(code, "o"), linewidth=0, zorder=3 if code <= 0 else 4,
                               label=f"{describe(flag_title, code)} ({tally.codes[code]})")


def point_colour(flag_title, code):
    if code < 0:
        return NOT_TESTED_COLOUR
    if code == 0:
        return PASSED_COLOUR
    return CATEGORY_COLOURS[CODE_CATEGORIES[flag_title].get(code, Worst.CONFIGURABLE)]


def _per_record_bounds(axes, points, titles, label):
    """The bounds the records were tested against, each distinct (Z to a tenth of a degree, bound) pair once."""
    for title in titles:
        pairs = points.bounds[title]
        axes.plot(pairs[:, 0], pairs[:, 1], linestyle="none", marker="_", markersize=7, label=label, **BOUND_STYLE)
        label = None


def _fixed_bounds(axes, columns, label):
    for column in columns:
        for z_from, z_to, *bounds in FIXED_BOUNDS:
            axes.plot([z_from, z_to], [bounds[column]] * 2, label=label, **BOUND_STYLE)
            label = None


def _view(axes, tally, low, high):
    """Y range holding the bounds and nearly all points."""
    if tally.counts.sum():
        low = min(low, tally.percentile(0.5))
        high = max(high, tally.percentile(99.5))
    pad = 0.05 * (high - low)
    axes.set_ylim(low - pad, high + pad)


def _note_beyond(axes, tally):
    outside = tally.beyond(*axes.get_ylim())
    if outside:
        axes.text(0.01, 0.02, f"{outside} points beyond the view", transform=axes.transAxes, fontsize=8)


def _zenith_guides(axes):
    label = f"Z = {HIGH_SUN_LIMIT:g} (bounds widen), Z = {TESTED_BELOW:g} (not tested beyond)"
    for z in (HIGH_SUN_LIMIT, TESTED_BELOW):
        axes.axvline(z, color="0.5", linestyle=":", linewidth=1.0, label=label)
        label = None
    axes.set_xlabel("solar zenith angle Z (degrees)")
    axes.grid(True, color="0.88", linewidth=0.6)


def draw_ratios(summary, tables, path, title):
    """summary: the RatioSummary of the run; tables: its records, a RecordTable at a time (a month of a run), from
    which the points are drawn."""
    figure = new_figure(*SIZE)
    closure, diffuse = figure.subplots(2, 1)
    figure.subplots_adjust(left=0.07, right=0.70, top=0.92, bottom=0.07, hspace=0.3)
    figure.suptitle(title, fontsize=13)
    per_record = len(summary.bounds["G/S min"]) > 0
    _view(closure, summary.closure, 0.85, 1.15)
    _view(diffuse, summary.diffuse, 0.0, 1.10)
    for axes in (closure, diffuse):
        axes.set_xlim(max(0.0, 5 * np.floor(summary.lowest / 5) - 5), 95)
    places = {"closure": PointPlaces(closure), "diffuse": PointPlaces(diffuse)}
    for table in tables:
        table.load(POINT_TITLES)
        places["closure"].add(closure_points(table))
        places["diffuse"].add(diffuse_points(table))

    places["closure"].scatter(summary.closure, "qc7")
    if per_record:
        _per_record_bounds(closure, summary, ("G/S min", "G/S max"), "G/S min, G/S max of each record")
    else:
        _fixed_bounds(closure, (0, 1), "G/S min, G/S max (0.92/1.08, 0.85/1.15)")
    _note_beyond(closure, summary.closure)
    closure.set_title(f"Closure ratio GSW / (DIR + DIF), where DIR + DIF > {TESTED_ABOVE:g} W/m², flag qc7",
                      fontsize=10, loc="left", y=1.0)
    closure.set_ylabel("GSW / (DIR + DIF) (ratio)")

    places["diffuse"].scatter(summary.diffuse, "qc8")
    if per_record:
        _per_record_bounds(diffuse, summary, ("DRmax",), "DRmax of each record")
    else:
        _fixed_bounds(diffuse, (2,), "DRmax (1.05, 1.10)")
    _note_beyond(diffuse, summary.diffuse)
    diffuse.set_title(f"Diffuse ratio DIF / GSW, where GSW > {TESTED_ABOVE:g} W/m², flag qc8", fontsize=10,
                      loc="left", y=1.0)
    diffuse.set_ylabel("DIF / GSW (ratio)")

    for axes in (closure, diffuse):
        _zenith_guides(axes)
        outside_legend(axes)
    save(figure, path)
    return figure
