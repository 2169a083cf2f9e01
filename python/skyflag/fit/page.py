"""The fit page of the plot report: the headline table of the limits, the evidence and floors behind them, the
comparison with the published regime limits, and one picture per limit."""

import math
import os

import numpy as np

from ..plot.drawing import LIMIT_STYLES, new_figure, save
from ..plot.html_page import escape, figure, write_page
from ..plot.parallel import Task, core_count, run_tasks

from .evidence import RULES, NO_EVIDENCE
from .fitting import FAR_FACTOR, HALF_DAYS, MEASURABLE, SUSPECT_DAYS
from .floors import FLOORS, PYRANOMETER, PYRGEOMETER, PYRHELIOMETER, AIR_TEMPERATURE
from .limits import UPPER
from .texts import caught_text, note_text, percent_text, share_text
from .separation import FALSE_ALARM_TARGET

DENSITY_BINS = (160, 90)  # cells of the image of the entering records: along the abscissa, the quantity
FITTED_STYLE = dict(color="tab:blue", linestyle="-", linewidth=1.4)
FLOOR_STYLE = dict(color="0.45", linestyle=":", linewidth=1.2)

INTRODUCTION = f"""Each configurable limit is placed by evidence that a record is wrong, not by a share of the
records. For every limit, records are called good or suspect by what the rest of the record says (the other
comparison tests; for the longwave also the humidity and the sky the shortwave shows). A limit is tightened from its
generic value only where it catches suspect records on at least {SUSPECT_DAYS} separate days while at most
{100 * FALSE_ALARM_TARGET:.0f} % of the records it newly flags are good (the false alarms), never tighter than the
floor (the reach of the good records plus the instrument's uncertainty), and only when the share it flags holds out
of sample within a factor of {FAR_FACTOR:g}. Otherwise the generic value stays and the note says why."""

COLUMNS_NOTE = f"""Newly flagged: records beyond the fitted value and not beyond the generic one. False alarms:
the share of those the evidence calls good. Suspect days: the separate days of the newly flagged suspect records.
Suspect caught: of the records the evidence calls suspect, the share
beyond the generic value and beyond the fitted one. In sample: the share of the entering records beyond the value in
force. Out of sample: placed on the odd days of the month alone (needing {HALF_DAYS} days), the share of the even
days' records beyond that value; fewer than {MEASURABLE} records expected there cannot be checked. Spread: the value
placed on each year alone (several years pooled) or on each half of the record (one year); "generic" where the
evidence places none there."""

FLOOR_NOTE = f"""Uncertainties used (95 %, one-minute values of well-kept instruments): pyranometer
{100 * PYRANOMETER:.0f} % (class A of ISO 9060:2018; WMO-No. 8, chapter 7: hourly totals of a high-quality
pyranometer within 3 %), pyrheliometer {100 * PYRHELIOMETER:.0f} % (WMO-No. 8: 0.9 % for one-minute totals of a
high-quality pyrheliometer, 1.8 % for a good-quality one), pyrgeometer {PYRGEOMETER:g} W/m2 (shaded and ventilated,
traceable to the World Infrared Standard Group; in fog a working pyrgeometer reads within a few W/m2 of sigma Ta^4),
air temperature {AIR_TEMPERATURE:g} K (aspirated; WMO-No. 8, annex 1.A). The good records' reach is the value they
pass on {SUSPECT_DAYS} separate days."""


def _value(value, decimals):
    return "" if value is None or not math.isfinite(value) else f"{value:.{decimals}f}"


def _file_name(fit):
    return f"row{fit.limit.row:02d}-{fit.limit.name.replace('+', 'plus').replace('-', 'minus')}.png"


def _spread(fit):
    return ", ".join(f"{part}: {_value(value, fit.limit.decimals) or 'generic'}" for part, value in fit.spread)


def _headline_row(fit, file_name):
    limit = fit.limit
    cells = [str(limit.row), escape(limit.name), "maximum" if limit.side == UPPER else "minimum",
             _value(fit.old, limit.decimals), _value(fit.new, limit.decimals), str(fit.newly),
             percent_text(fit.false_alarms), str(fit.suspect_days) if fit.new is not None else "",
             escape(caught_text(fit)), share_text(fit.in_sample),
             share_text(fit.out_of_sample), escape(_spread(fit)), _value(fit.floor, limit.decimals + 1),
             str(fit.count), f"{fit.first_day}-{fit.last_day}" if fit.count else "", escape(note_text(fit)),
             f'<a href="#{file_name}">picture</a>' if file_name else ""]
    return "<tr>" + "".join(f"<td>{c}</td>" for c in cells) + "</tr>"


HEADER = ["row", "limit", "side", "generic", "fitted", "newly flagged", "false alarms", "suspect days",
          "suspect caught", "in sample", "out of sample", "spread", "floor", "records", "period", "note", ""]


def _table(header, rows):
    return ("<div class=table><table><tr>" + "".join(f"<th>{escape(h)}</th>" for h in header) + "</tr>"
            + "".join(rows) + "</table></div>")


def _evidence_section(fits):
    items = []
    for fit in fits:
        name = fit.limit.name
        if name in RULES:
            floor = FLOORS[name]
            items.append(f"<li><b>{escape(name)}</b> (row {fit.limit.row}): good: {escape(RULES[name].good)}; "
                         f"suspect: {escape(RULES[name].suspect)}; floor: {escape(floor.text)}. Entering: "
                         f"{escape(fit.limit.entering)}.</li>")
        else:
            items.append(f"<li><b>{escape(name)}</b> (row {fit.limit.row}): no independent evidence: "
                         f"{escape(NO_EVIDENCE[name])}.</li>")
    return ("<h2>Evidence and floors</h2><ul>" + "".join(items) + "</ul>"
            f"<p class=note>{escape(FLOOR_NOTE)}</p>")


def _comparison_section(published, comparison):
    table, costs = comparison
    if not table:
        return ""
    if published is None:
        intro = ("The published climate-regime limits were not found (give their folder with --regime-limits); "
                 "the shares of this program's limits alone:")
        names = []
    else:
        names = [regime.name for regime in published.regimes]
        intro = (f"Published upper limits a ETR cos(Z)^b + c per radiation-climate regime (from {published.folder}; "
                 + (f"this site is station {published.station}, regime {names[0]}" if published.station else
                    "this site is none of the study's stations: every regime is shown")
                 + "). On the records entering each fit: the share each limit flags, and of those the share whose "
                   "three components agree (closure), which a good limit should not flag.")
    header = ["component", "records"] + [f"regime {n}" for n in names] + ["generic", "in force"]
    rows = []
    for component, row in table.items():
        cells = [component, str(row["records"])]
        for shares in [row["regimes"][n] for n in names] + [row["generic"], row["in force"]]:
            cells.append(f"{share_text(shares.flagged)} ({percent_text(shares.passing)} agree)")
        rows.append("<tr>" + "".join(f"<td>{escape(c)}</td>" for c in cells) + "</tr>")
    cost_rows = ["<tr>" + "".join(f"<td>{escape(c)}</td>" for c in (
        cost.component, f"{cost.one:.1f}", f"{cost.three:.1f}",
        f"{cost.form[0]:.3f} S cos(Z)^{cost.form[1]:.2f} + {cost.form[2]:g}", str(cost.between),
        str(cost.between_suspect))) + "</tr>" for cost in costs]
    cost_note = ("The configurable maxima have one free coefficient (cf S cos(Z)^1.2 + a fixed offset). Set to pass "
                 "the highest good value of every 1-degree zenith bin from 10 to 80 degrees, each form leaves room "
                 "above those values; the mean room over the bins, in W/m2, measures how much looser the "
                 "one-coefficient form must be than the three-parameter one. Records between: entering records the "
                 "three-parameter form would flag and the one-coefficient form passes.")
    return ("<h2>Against the published climate-regime limits</h2>" f"<p class=note>{escape(intro)}</p>"
            + _table(header, rows) + f"<p class=note>{escape(cost_note)}</p>"
            + _table(["component", "room, one coefficient", "room, three parameters", "three-parameter form",
                      "records between", "of them suspect"], cost_rows))


def _draw(fit, path):
    limit = fit.limit
    figure_ = new_figure(9.5, 4.5)
    axes = figure_.add_subplot()
    x, y = fit.axis_values, fit.x
    shown = np.isfinite(x) & np.isfinite(y)
    values = [v for v in (fit.old, fit.new, fit.floor) if v is not None]
    low, high = _value_range(y[shown], values)
    _density(axes, x[shown], y[shown], (low, high))
    beyond = shown & ((y > fit.value) if limit.side == UPPER else (y < fit.value))
    suspect, good_beyond = shown & fit.suspect, beyond & fit.good
    axes.plot(x[suspect], y[suspect], ".", markersize=4, color="tab:red",
              label=f"suspect by the evidence ({int(suspect.sum())})")
    axes.plot(x[good_beyond], y[good_beyond], ".", markersize=4, color="tab:green",
              label=f"good, beyond the value in force ({int(good_beyond.sum())})")
    axes.axhline(fit.old, label=f"generic {fit.old:g}", **LIMIT_STYLES["C"])
    if fit.new is not None:
        axes.axhline(fit.new, label=f"fitted {fit.new:g}", **FITTED_STYLE)
    if fit.floor is not None:
        axes.axhline(fit.floor, label=f"floor {fit.floor:.{limit.decimals + 1}f}", **FLOOR_STYLE)
    axes.set_ylim(low, high)
    axes.set_xlabel(limit.axis + (" (K)" if limit.axis == "air temperature" else ""))
    axes.set_ylabel(limit.quantity if len(limit.quantity) < 40 else limit.name)
    axes.set_title(f"row {limit.row}: {limit.name} ({'maximum' if limit.side == UPPER else 'minimum'}), "
                   f"{fit.count} records", fontsize=10)
    axes.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.01, 1.0), markerscale=2)
    figure_.subplots_adjust(left=0.09, right=0.68, bottom=0.12, top=0.9)
    save(figure_, path)


def _density(axes, x, y, y_range):
    """The entering records as a grey image, darker where more records lie (the logarithm of their number per
    cell), instead of a point per record: quick to draw for a year of records, and it shows where most lie."""
    if not len(x):
        return
    x_range = (x.min(), x.max()) if x.max() > x.min() else (x.min() - 0.5, x.max() + 0.5)
    counts, _, _ = np.histogram2d(x, y, bins=DENSITY_BINS, range=[x_range, y_range])
    shade = np.ma.masked_equal(np.log10(np.maximum(counts.T, 1)) + (counts.T > 0), 0)
    axes.imshow(shade, origin="lower", extent=(*x_range, *y_range), aspect="auto", cmap="Greys",
                vmin=0, vmax=max(1.0, float(shade.max())) * 1.15, interpolation="nearest")
    axes.plot([], [], "s", color="0.5", label=f"entering ({len(x)} records, darker where more)")


def _value_range(y, values):
    """The range of the normalised quantity drawn: the records (all but the farthest 0.01 % on each side) and
    the limit values, with a margin."""
    values = list(values)
    if len(y):
        values += list(np.percentile(y, [0.01, 99.99]))
    low, high = min(values), max(values)
    margin = 0.05 * (high - low or 1.0)
    return low - margin, high + margin


class DrawingFailed(Exception):
    """A picture of the fit page could not be drawn."""


def _draw_task(fit, path):
    return Task(fit.limit.name, lambda: _draw(fit, path))


def write_fit_page(folder, fits, sources, published, comparison):
    """Writes folder/index.html and a PNG per limit with entering records, drawn on every core."""
    os.makedirs(folder, exist_ok=True)
    names = {fit.limit.name: _file_name(fit) for fit in fits if fit.count}
    tasks = [_draw_task(fit, os.path.join(folder, names[fit.limit.name])) for fit in fits if fit.count]
    failures = run_tasks(tasks, core_count(), lambda: None)
    if failures:
        raise DrawingFailed("; ".join(f"could not draw {name}: {error.strip().splitlines()[-1]}"
                                      for name, error in failures))
    pictures = [f'<div id="{names[f.limit.name]}">{figure(names[f.limit.name], f.limit.name)}</div>'
                for f in fits if f.limit.name in names]
    write_page(os.path.join(folder, "index.html"), "Site limits fitted by evidence",
               [f"<p class=note>{escape(INTRODUCTION)}</p>",
                _table(HEADER, [_headline_row(f, names.get(f.limit.name)) for f in fits]),
                f"<p class=note>{escape(COLUMNS_NOTE)}</p>",
                f"<p class=note>Records from: {escape(', '.join(sources))}</p>",
                _evidence_section(fits), _comparison_section(published, comparison), *pictures])
