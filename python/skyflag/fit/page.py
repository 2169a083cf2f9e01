"""The fit page of the plot report: a table of the fitted limits and one scatter plot per limit."""

import math
import os

import numpy as np

from ..plot.drawing import LIMIT_STYLES, new_figure, save
from ..plot.html_page import escape, figure, write_page
from ..plot.parallel import Task, core_count, run_tasks

from .limits import UPPER

DENSITY_BINS = (160, 90)  # cells of the image of the records inside the limit: along the abscissa, the quantity
FITTED_STYLE = dict(color="tab:blue", linestyle="-", linewidth=1.4)

NOTE = """The configurable limits fitted to this station's record. Each limit is written as a comparison of a
normalised quantity with the limit's coefficient, and the fitted coefficient leaves the share Q of the records
that enter inside it (rounded outward to the decimals written), never beyond the extremely rare value.
"Flagged as run" is the share of those records the run flagged with the old value, "flagged with new" the share
beyond the new value, and "out of sample" the share of the even days' records beyond the value fitted on the odd
days alone, to be compared with 1 - Q."""


def _share(value):
    return "" if value is None or not math.isfinite(value) else f"{100 * value:.3f} %"


def _value(value, decimals):
    return "" if value is None else f"{value:.{decimals}f}"


def _file_name(fit):
    return f"row{fit.limit.row:02d}-{fit.limit.name.replace('+', 'plus').replace('-', 'minus')}.png"


def _draw(fit, share, path):
    limit = fit.limit
    figure_ = new_figure(9.5, 4.5)
    axes = figure_.add_subplot()
    x, y = fit.axis_values, fit.x
    value = fit.new if fit.new is not None else fit.old
    shown = np.isfinite(x) & np.isfinite(y)
    beyond = shown & ((y > value) if limit.side == UPPER else (y < value))
    low, high = _value_range(y[shown], fit)
    _density(axes, x[shown & ~beyond], y[shown & ~beyond], (low, high))
    axes.plot(x[beyond], y[beyond], ".", markersize=4, color="tab:red",
              label=f"beyond the {'fitted' if fit.new is not None else 'old'} value ({int(beyond.sum())})")
    axes.axhline(fit.old, label=f"generic (old) {fit.old:g}", **LIMIT_STYLES["C"])
    if fit.new is not None:
        axes.axhline(fit.new, label=f"fitted {fit.new:g}", **FITTED_STYLE)
    axes.set_ylim(low, high)
    axes.set_xlabel(limit.axis + (" (K)" if limit.axis == "air temperature" else ""))
    axes.set_ylabel(limit.quantity if len(limit.quantity) < 40 else limit.name)
    axes.set_title(f"row {limit.row}: {limit.name} ({'maximum' if limit.side == UPPER else 'minimum'}), "
                   f"{fit.count} records, Q = {share:g}", fontsize=10)
    axes.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.01, 1.0), markerscale=2)
    figure_.subplots_adjust(left=0.09, right=0.68, bottom=0.12, top=0.9)
    save(figure_, path)


def _density(axes, x, y, y_range):
    """The records inside the limit as a grey image, darker where more records lie (the logarithm of their number
    per cell), instead of a point per record: quick to draw for a year of records, and it shows where most lie."""
    if not len(x):
        return
    x_range = (x.min(), x.max()) if x.max() > x.min() else (x.min() - 0.5, x.max() + 0.5)
    counts, _, _ = np.histogram2d(x, y, bins=DENSITY_BINS, range=[x_range, y_range])
    shade = np.ma.masked_equal(np.log10(np.maximum(counts.T, 1)) + (counts.T > 0), 0)
    axes.imshow(shade, origin="lower", extent=(*x_range, *y_range), aspect="auto", cmap="Greys",
                vmin=0, vmax=max(1.0, float(shade.max())) * 1.15, interpolation="nearest")
    axes.plot([], [], "s", color="0.5", label=f"inside ({len(x)} records, darker where more)")


def _value_range(y, fit):
    """The range of the normalised quantity drawn: the records (all but the farthest 0.01 % on each side) and
    both limit values, with a margin."""
    values = [fit.old] + ([fit.new] if fit.new is not None else [])
    if len(y):
        values += list(np.percentile(y, [0.01, 99.99]))
    low, high = min(values), max(values)
    margin = 0.05 * (high - low or 1.0)
    return low - margin, high + margin


def _row(fit, file_name):
    limit = fit.limit
    cells = [str(limit.row), escape(limit.name), "maximum" if limit.side == UPPER else "minimum",
             escape(limit.quantity), _value(fit.old, limit.decimals), _value(fit.new, limit.decimals),
             _share(fit.share_as_run), _share(fit.share_new), _share(fit.out_of_sample), str(fit.count),
             f"{fit.first_day}-{fit.last_day}" if fit.count else "",
             escape(fit.reason) + (" out-of-sample share far from 1 - Q" if fit.far else ""),
             f'<a href="#{file_name}">picture</a>' if file_name else ""]
    return "<tr>" + "".join(f"<td>{c}</td>" for c in cells) + "</tr>"


class DrawingFailed(Exception):
    """A picture of the fit page could not be drawn."""


def _draw_task(fit, share, path):
    return Task(fit.limit.name, lambda: _draw(fit, share, path))


def write_fit_page(folder, fits, share, sources):
    """Writes folder/index.html and a PNG per limit with entering records, drawn on every core."""
    os.makedirs(folder, exist_ok=True)
    names = {fit.limit.name: _file_name(fit) for fit in fits if fit.count}
    tasks = [_draw_task(fit, share, os.path.join(folder, names[fit.limit.name])) for fit in fits if fit.count]
    failures = run_tasks(tasks, core_count(), lambda: None)
    if failures:
        raise DrawingFailed("; ".join(f"could not draw {name}: {error.strip().splitlines()[-1]}"
                                      for name, error in failures))
    header = ["row", "limit", "side", "normalised quantity", "old value", "new value", "flagged as run",
              "flagged with new", f"out of sample (1 - Q = {_share(1 - share)})", "records", "period", "note", ""]
    table = ("<div class=table><table><tr>" + "".join(f"<th>{escape(h)}</th>" for h in header) + "</tr>"
             + "".join(_row(f, names.get(f.limit.name)) for f in fits) + "</table></div>")
    rules = "<h2>Which records enter</h2><ul>" + "".join(
        f"<li>{escape(f.limit.name)}: {escape(f.limit.entering)}</li>" for f in fits) + "</ul>"
    pictures = [f'<div id="{names[f.limit.name]}">{figure(names[f.limit.name], f.limit.name)}</div>'
                for f in fits if f.limit.name in names]
    write_page(os.path.join(folder, "index.html"), f"Site limits fitted with Q = {share:g}",
               [f"<p class=note>{escape(NOTE)}</p>",
                f"<p class=note>Records from: {escape(', '.join(sources))}</p>", table, rules, *pictures])
