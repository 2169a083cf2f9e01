"""Shared drawing helpers: figures on the Agg canvas, gap-aware lines, night shading and flag markers."""

import numpy as np
from matplotlib.backends.backend_agg import FigureCanvasAgg
from matplotlib.figure import Figure
from matplotlib.ticker import FuncFormatter, MultipleLocator
from matplotlib.transforms import Bbox, blended_transform_factory

from .flags import CATEGORY_COLOURS, NOT_TESTED, PASSED, code_category, describe

DPI = 100
LEGEND_FONT_SIZE = 8

# Limit levels drawn with one line style each, whatever the quantity.
LIMIT_STYLES = {
    "P": dict(color="tab:red", linestyle=":", linewidth=1.4),
    "E": dict(color="tab:orange", linestyle="-.", linewidth=1.2),
    "C": dict(color="goldenrod", linestyle="--", linewidth=1.2),
}
LIMIT_NAMES = {"P": "physically possible", "E": "extremely rare", "C": "configurable"}

FLAG_MARKERS = ("o", "s", "^", "D", "v")


def new_figure(width, height):
    """A figure of width x height inches drawn by the Agg renderer (no display needed)."""
    figure = Figure(figsize=(width, height), dpi=DPI)
    FigureCanvasAgg(figure)
    return figure


# The figures a drawing process keeps, by kind: made once, their panels, ticks and the renderer's measured texts
# serve every page of that kind the process draws.
_kept = {}


def kept_figure(kind, make):
    """The process's figure of a kind (any hashable key), made by make() the first time it is asked for."""
    if kind not in _kept:
        _kept[kind] = make()
    return _kept[kind]


def clear_drawn(axes):
    """Takes away what was drawn into axes (curves, markers, bands, images, notes and the legend) and forgets its
    data limits: the axes, with their ticks, frame and labels, then take another page's data as if made anew."""
    for artist in (*axes.lines, *axes.collections, *axes.patches, *axes.images, *axes.texts):
        artist.remove()
    if axes.legend_ is not None:
        axes.legend_.remove()
    axes.dataLim.set(Bbox.null())
    axes.ignore_existing_data_limits = True
    axes.set_ylim(0, 1, auto=None)  # where a new axes starts, its autoscaling left as it was


def pixel_size(width, height):
    return round(width * DPI), round(height * DPI)


def save(figure, path):
    """The figure as a PNG of its declared size (no tight bounding box), compressed at zlib's fastest level: the
    pictures are flat colours and lines, so the files grow a little and are written in less time."""
    figure.savefig(path, dpi=DPI, pil_kwargs={"compress_level": 1})


def second_time_axis(axes, axis, fontsize=9, label=True):
    """The Time column's hours along the top of axes whose x is a shifted TimeAxis's hours (nothing when the axis
    is the Time column's own)."""
    if not axis.shifted:
        return None
    top = axes.secondary_xaxis("top", functions=(axis.column_hours, lambda hours: hours + axis.shift))
    top.xaxis.set_major_locator(MultipleLocator(3))
    top.xaxis.set_major_formatter(FuncFormatter(lambda hours, _: f"{hours % 24:g}"))
    top.tick_params(labelsize=fontsize, colors="0.35")
    if label:
        top.set_xlabel(f"{axis.column_name} (h)", fontsize=fontsize, color="0.35", labelpad=2)
    return top


def break_at_gaps(x, y):
    """x and y with a NaN put where the records skip a step, so a line is not drawn across missing records."""
    steps = np.diff(x)
    if len(steps) == 0:
        return x, y
    usual = np.median(steps)
    cuts = np.flatnonzero(steps > 3 * usual) + 1 if usual > 0 else np.array([], dtype=int)
    return np.insert(x, cuts, np.nan), np.insert(y, cuts, np.nan)


def line(axes, x, y, **style):
    """A curve of y against x; missing values and missing records are gaps. Nothing is drawn without values."""
    if not np.isfinite(y).any():
        return
    axes.plot(*break_at_gaps(x, y), **style)


def limit_lines(axes, x, table, titles, level, what):
    """The limit columns of one level (P, E or C) as lines of one style, labelled once."""
    label = f"{what} ({LIMIT_NAMES[level]})"
    for title in titles:
        if table.has_values(title):
            line(axes, x, table[title], label=label, **LIMIT_STYLES[level])
            label = None


def shade_night(axes, x, zenith):
    """Grey bands where the sun is below the horizon (Z > 90), reaching half a step beyond the night records."""
    night = np.concatenate(([False], zenith > 90, [False])).astype(int)
    starts, ends = np.flatnonzero(np.diff(night) == 1), np.flatnonzero(np.diff(night) == -1) - 1
    half_step = np.median(np.diff(x)) / 2 if len(x) > 1 else 0.0
    label = "night (Z > 90)"
    for start, end in zip(starts, ends):
        axes.axvspan(x[start] - half_step, x[end] + half_step, color="0.92", linewidth=0, label=label, zorder=0)
        label = None


EPISODE_STYLE = dict(facecolor="none", edgecolor="0.25", hatch="///", linewidth=0.8, zorder=0.5)


def shade_episodes(axes, episodes, label=True):
    """The episodes of findings ([from, to, label, row] hours) hatched over the whole height, each with its rank
    over the axes, a row of labels below the other; label: one entry in the legend (of one panel of a figure)."""
    edge = blended_transform_factory(axes.transData, axes.transAxes)
    for start, end, text, row in episodes:
        axes.axvspan(start, end, label="finding's episode (#rank)" if label else None, **EPISODE_STYLE)
        axes.text(start, 0.98 - 0.07 * row, text.split()[0], transform=edge, fontsize=8, va="top", ha="left",
                  color="0.15", clip_on=True,
                  bbox=dict(facecolor="white", edgecolor="none", alpha=0.8, pad=0.6))
        label = False


def mark_flags(axes, x, flagged):
    """Markers on the values whose flags carry a failure code, in the colour of the code's category (as on the
    carpets and the charts) and one shape per flag.
    flagged: (flag title, flags, values) triples. A value removed by the flag filter is marked on the lower edge."""
    edge = blended_transform_factory(axes.transData, axes.transAxes)
    for marker, (title, flags, y) in zip(FLAG_MARKERS, flagged):
        for code in sorted(int(c) for c in np.unique(flags[np.isfinite(flags)])):
            if code in (NOT_TESTED, PASSED):
                continue
            hit = flags == code
            colour = CATEGORY_COLOURS[code_category(title, code)]
            present = hit & np.isfinite(y)
            if present.any():
                axes.scatter(x[present], y[present], s=22, marker=marker, color=colour, edgecolor="black",
                             linewidth=0.4, zorder=5, label=describe(title, code))
            removed = hit & ~np.isfinite(y)
            if removed.any():
                axes.scatter(x[removed], np.full(removed.sum(), 0.02), s=22, marker=marker, color=colour,
                             transform=edge, clip_on=False, zorder=5,
                             label=describe(title, code) + "\n(value removed: marked at the bottom)")


def outside_legend(axes):
    if axes.get_legend_handles_labels()[0]:
        axes.legend(loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize=LEGEND_FONT_SIZE, frameon=False)
