"""Figure of the whole run: which tests fired on which days, from the counts of the flag-count summary."""

import numpy as np
from matplotlib.colors import LogNorm, Normalize
from matplotlib.ticker import FuncFormatter, LogLocator, MaxNLocator, NullFormatter

from .drawing import new_figure, save
from ..summary import COUNTER_TITLES, FAILURE_COUNTERS, TESTED_COUNTERS

MAX_LABELLED_DAYS = 40  # beyond this, only some day labels are written
CELL_TEXT_DAYS = 20  # up to this many days the counts are written in the cells
ZERO_COLOUR = "#f4f4f4"
LABELS_WIDTH = 3.9  # inches left of the map for the test names
COLOUR_BAR_WIDTH = 1.3  # inches right of the map


def figure_size(day_count):
    """Inches: tests down the side, days across, wider with more days up to a limit."""
    return min(32.0, LABELS_WIDTH + COLOUR_BAR_WIDTH + max(6.0, 0.4 * day_count)), 15.0


def daily_counts(summaries):
    """Dates, the counts per date (rows of one date added, as when a day was split over data files) and where
    a count did not fit its field."""
    dates = np.concatenate([s["date"].to_numpy(float) for s in summaries])
    counts = np.concatenate([s[list(COUNTER_TITLES)].to_numpy(float) for s in summaries])
    readable = np.isfinite(dates)
    dates, counts = dates[readable], counts[readable]
    days = np.unique(dates).astype(int)
    shape = (len(days), len(COUNTER_TITLES))
    per_day = np.array([np.nansum(counts[dates == d], axis=0) for d in days]).reshape(shape)
    overflow = np.array([np.isnan(counts[dates == d]).any(axis=0) for d in days]).reshape(shape)
    return days, per_day, overflow


def _panel(axes, figure, days, counts, overflow, titles, colour_map, scale, label):
    axes.set_facecolor(ZERO_COLOUR)
    top = max(2.0, float(counts.max(initial=0)))
    shown = np.where(overflow, top, counts)  # a count too large for its field is at least the largest one
    image = axes.pcolormesh(np.ma.masked_equal(shown.T, 0), cmap=colour_map, norm=scale(vmin=1, vmax=top),
                            edgecolors="white", linewidth=0.8)
    descriptions = {**FAILURE_COUNTERS, **TESTED_COUNTERS}
    axes.set_yticks(np.arange(len(titles)) + 0.5)
    axes.set_yticklabels([f"{t}  {descriptions[t]}" for t in titles], fontsize=8)
    axes.set_ylim(len(titles), 0)  # first test at the top
    step = max(1, -(-len(days) // MAX_LABELLED_DAYS))
    axes.set_xticks(np.arange(0, len(days), step) + 0.5)
    axes.set_xticklabels([str(d) for d in days[::step]], rotation=90, fontsize=8)
    if len(days) <= CELL_TEXT_DAYS:
        for (row, column), value in np.ndenumerate(shown.T):
            text = "******" if overflow.T[row, column] else (f"{value:.0f}" if value else "")
            shade = image.cmap(image.norm(value)) if value else (1, 1, 1, 1)
            dark = 0.299 * shade[0] + 0.587 * shade[1] + 0.114 * shade[2] < 0.5
            axes.text(column + 0.5, row + 0.5, text, ha="center", va="center", fontsize=8,
                      color="white" if dark else "black")
    bar = figure.colorbar(image, ax=axes, fraction=0.04, pad=0.02)
    bar.set_label(label, fontsize=8)
    if scale is Normalize:
        bar.locator = MaxNLocator(integer=True)
    else:  # counts as whole numbers: 1, 2, 5, 10, 20 ..., not powers of ten
        bar.locator = LogLocator(subs=(1.0, 2.0, 5.0))
        bar.ax.yaxis.set_minor_formatter(NullFormatter())
    bar.formatter = FuncFormatter(lambda count, _: f"{count:,.0f}")
    bar.update_ticks()


def draw_heatmap(summaries, path, title):
    days, counts, overflow = daily_counts(summaries)
    width, height = figure_size(len(days))
    figure = new_figure(width, height)
    split = len(FAILURE_COUNTERS)
    failures, tested = figure.subplots(2, 1, gridspec_kw=dict(height_ratios=[split, len(TESTED_COUNTERS)]))
    figure.subplots_adjust(left=LABELS_WIDTH / width, right=1 - COLOUR_BAR_WIDTH / width, top=0.93, bottom=0.09,
                           hspace=0.08)
    fired = np.nansum(counts[:, :split]) > 0 or overflow[:, :split].any()
    figure.suptitle(title if fired else f"{title}: no test flagged any value", fontsize=13)
    _panel(failures, figure, days, counts[:, :split], overflow[:, :split], list(FAILURE_COUNTERS), "YlOrRd",
           LogNorm, "values flagged (count, log scale; pale grey: none)")
    _panel(tested, figure, days, counts[:, split:], overflow[:, split:], list(TESTED_COUNTERS), "Blues",
           Normalize, "values present or tested (count)")
    failures.set_title("Tests that flagged values: pqc physically possible, eqc extremely rare,\n"
                       "nqc comparison, cqc configurable", fontsize=10, loc="left", y=1.0)
    tested.set_title("Values present and tests made", fontsize=10, loc="left", y=1.0)
    failures.tick_params(labelbottom=False)
    tested.set_xlabel("day (date of the summary row)")
    save(figure, path)
    return figure
