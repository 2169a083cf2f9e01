"""Figure of the whole run: the closure ratio GSW / (DIR + DIF) and the diffuse ratio DIF / GSW against the
solar zenith angle, with the bounds of the comparison tests and each point coloured by its flag."""

from dataclasses import dataclass

import numpy as np

from .drawing import new_figure, outside_legend, save
from .flags import describe

SIZE = (13.0, 10.0)  # inches

# Ratios are tested only where their denominator exceeds this, W/m².
TESTED_ABOVE = 50.0
HIGH_SUN_LIMIT = 75.0  # degrees of Z: the tighter bounds apply up to here
TESTED_BELOW = 93.0  # degrees of Z: no ratio test at or beyond

# Bounds of the ratio tests by zenith angle, drawn when the records do not carry them (short records):
# (Z from, Z to, G/S min, G/S max, DRmax).
FIXED_BOUNDS = ((0.0, HIGH_SUN_LIMIT, 0.92, 1.08, 1.05), (HIGH_SUN_LIMIT, TESTED_BELOW, 0.85, 1.15, 1.10))

FLAG_COLOURS = {-1: "0.65", 0: "tab:blue", 1: "tab:red", 2: "tab:orange"}
BOUND_STYLE = dict(color="black", linewidth=1.2)


BOUND_TITLES = ("G/S min", "G/S max", "DRmax")


def closure_points(table):
    total = table["DIR"] + table["DIF"]
    usable = (total > TESTED_ABOVE) & np.isfinite(table["GSW"]) & np.isfinite(table["Z"])
    return table["Z"][usable], table["GSW"][usable] / total[usable], table["qc7"][usable]


def diffuse_points(table):
    usable = (table["GSW"] > TESTED_ABOVE) & np.isfinite(table["DIF"]) & np.isfinite(table["Z"])
    return table["Z"][usable], table["DIF"][usable] / table["GSW"][usable], table["qc8"][usable]


def _bound_pairs(table, title):
    """The distinct (Z to a tenth of a degree, bound) pairs of the records."""
    pairs = np.column_stack([np.round(table["Z"], 1), table[title]])
    return np.unique(pairs[np.isfinite(pairs).all(axis=1)], axis=0)


@dataclass
class RatioPoints:
    """What the figure of the ratio tests draws of a run's records."""
    closure: tuple  # (Z, GSW / (DIR + DIF), qc7) where the closure ratio is tested
    diffuse: tuple  # (Z, DIF / GSW, qc8) where the diffuse ratio is tested
    bounds: dict  # bound title -> its distinct (Z, bound) pairs in the records (none in short records)
    lowest: float  # the lowest Z with GSW above TESTED_ABOVE

    @staticmethod
    def joined(parts):
        def stacked(arrays_of_parts):
            return tuple(np.concatenate(arrays) for arrays in zip(*arrays_of_parts))
        bounds = {t: np.unique(np.concatenate([p.bounds[t] for p in parts]), axis=0) for t in BOUND_TITLES}
        return RatioPoints(stacked([p.closure for p in parts]), stacked([p.diffuse for p in parts]), bounds,
                           min([p.lowest for p in parts], default=TESTED_BELOW))


def ratio_points(table):
    return RatioPoints(closure_points(table), diffuse_points(table), {t: _bound_pairs(table, t) for t in BOUND_TITLES},
                       float(np.nanmin(table["Z"][table["GSW"] > TESTED_ABOVE], initial=TESTED_BELOW)))


def _scatter_by_flag(axes, zenith, ratio, flags, flag_title):
    codes = np.where(np.isfinite(flags), flags, -1).astype(int)
    for code in sorted(set(codes.tolist()), key=lambda c: (c > 0, c)):  # failures drawn on top
        chosen = codes == code
        axes.scatter(zenith[chosen], ratio[chosen], s=9 if code <= 0 else 18, color=FLAG_COLOURS.get(code, "black"),
                     linewidth=0, zorder=3 if code <= 0 else 4,
                     label=f"{describe(flag_title, code)} ({chosen.sum()})")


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


def _view(axes, ratio, low, high):
    """Y range holding the bounds and nearly all points; the count of points beyond it is noted."""
    finite = ratio[np.isfinite(ratio)]
    if len(finite):
        low = min(low, np.percentile(finite, 0.5))
        high = max(high, np.percentile(finite, 99.5))
    pad = 0.05 * (high - low)
    axes.set_ylim(low - pad, high + pad)
    outside = int(((finite < low - pad) | (finite > high + pad)).sum())
    if outside:
        axes.text(0.01, 0.02, f"{outside} points beyond the view", transform=axes.transAxes, fontsize=8)


def _zenith_guides(axes):
    label = f"Z = {HIGH_SUN_LIMIT:g} (bounds widen), Z = {TESTED_BELOW:g} (not tested beyond)"
    for z in (HIGH_SUN_LIMIT, TESTED_BELOW):
        axes.axvline(z, color="0.5", linestyle=":", linewidth=1.0, label=label)
        label = None
    axes.set_xlabel("solar zenith angle Z (degrees)")
    axes.grid(True, color="0.88", linewidth=0.6)


def draw_ratios(points, path, title):
    """points: the RatioPoints of the run."""
    figure = new_figure(*SIZE)
    closure, diffuse = figure.subplots(2, 1)
    figure.subplots_adjust(left=0.07, right=0.70, top=0.92, bottom=0.07, hspace=0.3)
    figure.suptitle(title, fontsize=13)
    per_record = len(points.bounds["G/S min"]) > 0

    zenith, ratio, flags = points.closure
    _scatter_by_flag(closure, zenith, ratio, flags, "qc7")
    if per_record:
        _per_record_bounds(closure, points, ("G/S min", "G/S max"), "G/S min, G/S max of each record")
    else:
        _fixed_bounds(closure, (0, 1), "G/S min, G/S max (0.92/1.08, 0.85/1.15)")
    _view(closure, ratio, 0.85, 1.15)
    closure.set_title(f"Closure ratio GSW / (DIR + DIF), where DIR + DIF > {TESTED_ABOVE:g} W/m², flag qc7",
                      fontsize=10, loc="left", y=1.0)
    closure.set_ylabel("GSW / (DIR + DIF) (ratio)")

    zenith, ratio, flags = points.diffuse
    _scatter_by_flag(diffuse, zenith, ratio, flags, "qc8")
    if per_record:
        _per_record_bounds(diffuse, points, ("DRmax",), "DRmax of each record")
    else:
        _fixed_bounds(diffuse, (2,), "DRmax (1.05, 1.10)")
    _view(diffuse, ratio, 0.0, 1.10)
    diffuse.set_title(f"Diffuse ratio DIF / GSW, where GSW > {TESTED_ABOVE:g} W/m², flag qc8", fontsize=10,
                      loc="left", y=1.0)
    diffuse.set_ylabel("DIF / GSW (ratio)")

    lowest = points.lowest
    for axes in (closure, diffuse):
        _zenith_guides(axes)
        axes.set_xlim(max(0.0, 5 * np.floor(lowest / 5) - 5), 95)
        outside_legend(axes)
    save(figure, path)
    return figure
