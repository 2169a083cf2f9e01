"""The fit page of the plot report: a table of the fitted limits and one scatter plot per limit."""

import math
import os

import numpy as np

from skyflag_plot.drawing import LIMIT_STYLES, new_figure, save
from skyflag_plot.html_page import escape, figure, write_page
from skyflag_plot.parallel import Task, core_count, run_tasks

from .limits import UPPER

INSIDE_DRAWN = 60000  # at most this many records inside the fitted limit are drawn (evenly thinned), all beyond it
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
    beyond = (y > value) if limit.side == UPPER else (y < value)
    shown = np.isfinite(x) & np.isfinite(y)
    inside = np.flatnonzero(shown & ~beyond)
    step = max(1, math.ceil(len(inside) / INSIDE_DRAWN))
    axes.plot(x[inside[::step]], y[inside[::step]], ".", markersize=1.5, color="0.55", alpha=0.5,
              label=f"inside ({len(inside)} records" + (f", every {step}th drawn)" if step > 1 else ")"),
              rasterized=True)
    outside = shown & beyond
    axes.plot(x[outside], y[outside], ".", markersize=4, color="tab:red",
              label=f"beyond the fitted value ({int(outside.sum())})")
    axes.axhline(fit.old, label=f"generic (old) {fit.old:g}", **LIMIT_STYLES["C"])
    if fit.new is not None:
        axes.axhline(fit.new, label=f"fitted {fit.new:g}", **FITTED_STYLE)
    _limit_range(axes, y[shown], fit)
    axes.set_xlabel(limit.axis + (" (K)" if limit.axis == "air temperature" else ""))
    axes.set_ylabel(limit.quantity)
    axes.set_title(f"row {limit.row}: {limit.name} ({'maximum' if limit.side == UPPER else 'minimum'}), "
                   f"{fit.count} records, Q = {share:g}", fontsize=10)
    axes.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.01, 1.0), markerscale=3)
    axes.grid(True, color="0.9")
    figure_.subplots_adjust(left=0.09, right=0.72, bottom=0.12, top=0.9)
    save(figure_, path)


def _limit_range(axes, y, fit):
    """Keep both limit lines in sight even when the records lie far from the old value."""
    finite = y[np.isfinite(y)]
    values = [fit.old] + ([fit.new] if fit.new is not None else [])
    if len(finite):
        low, high = np.percentile(finite, [0.01, 99.99])
        values += [low, high]
    low, high = min(values), max(values)
    margin = 0.05 * (high - low or 1.0)
    axes.set_ylim(low - margin, high + margin)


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
