"""A month at a glance: one small panel per day, in calendar weeks from Monday: GSW, DIR + DIF and LWdn against
the time of day of a time axis (local mean solar time, with the Time column's hours under it, or the Time column),
and under the curves a strip of each record's worst flag. The picture fits a 1280-pixel window."""

import calendar
import datetime

from dataclasses import dataclass

import numpy as np
from matplotlib import rcParams
from matplotlib.lines import Line2D
from matplotlib.patches import Patch

from .calendar_grid import MINUTES_PER_DAY
from .carpets import rgba_bytes
from ..run.dates import to_number
from .drawing import DPI, clear_drawn, kept_figure, line, new_figure, save
from .flags import CATEGORY_COLOURS, CATEGORY_NAMES, Worst
from .palette import QUANTITY_COLOURS

PANEL_WIDTH, PANEL_HEIGHT = 146, 112  # pixels of one day's axes
GAP_X, GAP_Y = 12, 30  # pixels between panels; the gap above a panel holds its title
LEFT, RIGHT, TOP, BOTTOM = 48, 12, 120, 44
STRIP = 0.13  # share of a panel's height under zero taken by the flag strip
DRAWN_COLOUR = "#1f5fbf"  # frame and title of a day whose full plots are drawn
HOUR_TICKS = (0, 6, 12, 18, 24)
CURVES = (("GSW", "GSW global", QUANTITY_COLOURS["GSW"], 1.0),
          ("DIR + DIF", "DIR + DIF sum", QUANTITY_COLOURS["DIR + DIF"], 0.8),
          ("LWdn", "LWdn downwelling longwave", QUANTITY_COLOURS["LWdn"], 0.8))


def file_stem(year, month):
    return f"month-{year:04d}{month:02d}"


def _weeks(year, month):
    return calendar.Calendar(firstweekday=0).monthdatescalendar(year, month)


def figure_pixels(year, month):
    return _pixels(len(_weeks(year, month)))


def _pixels(weeks):
    return LEFT + 7 * PANEL_WIDTH + 6 * GAP_X + RIGHT, TOP + weeks * (PANEL_HEIGHT + GAP_Y) - GAP_Y + BOTTOM


def panel_box(year, month, date):
    """(left, top, right, bottom) pixels of a day's panel with its title, from the top left of the picture."""
    for row, week in enumerate(_weeks(year, month)):
        if date in week:
            left, top, right, bottom = _cell_box(row, week.index(date))
            return left, top - GAP_Y + 4, right, bottom
    raise ValueError(f"{date} is not in {year}-{month:02d}")


def _cell_box(row, column):
    """(left, top, right, bottom) pixels of the axes in a week row and a weekday column."""
    left = LEFT + column * (PANEL_WIDTH + GAP_X)
    top = TOP + row * (PANEL_HEIGHT + GAP_Y)
    return left, top, left + PANEL_WIDTH, top + PANEL_HEIGHT


def _scale_top(table):
    """The top of every panel's scale: above the month's highest value, spikes included."""
    values = np.concatenate([table["GSW"], table["DIR"] + table["DIF"], table["LWdn"]])
    values = values[np.isfinite(values)]
    return max(100.0, 1.05 * float(values.max())) if len(values) else 100.0


def _flag_strip(axes, minutes, categories, top):
    minutes = minutes.astype(int)
    colours = rgba_bytes(list(CATEGORY_COLOURS) + ["white"])
    row = np.full(MINUTES_PER_DAY, -1)
    usable = (minutes >= 0) & (minutes < MINUTES_PER_DAY)
    row[minutes[usable]] = categories[usable]
    axes.imshow(colours[row][np.newaxis], extent=(0, 24, -STRIP * top, -0.02 * top), aspect="auto",
                interpolation="nearest")


@dataclass
class _MonthFigure:
    figure: object
    cells: list  # axes by week row and weekday
    title: object  # the month's title text


def _month_figure(weeks):
    """The process's figure for months of this many week rows, kept for every such month."""
    return kept_figure(("month", weeks), lambda: _new_month_figure(weeks))


def _new_month_figure(weeks):
    width, height = _pixels(weeks)
    figure = new_figure(width / DPI, height / DPI)
    cells = [[_new_panel(figure, _cell_box(row, column), (width, height)) for column in range(7)]
             for row in range(weeks)]
    title = figure.text(LEFT / width, 1 - 28 / height, "", fontsize=14, va="baseline")
    return _MonthFigure(figure, cells, title)


def _new_panel(figure, box, size):
    left, _, _, bottom = box
    width, height = size
    axes = figure.add_axes([left / width, 1 - bottom / height, PANEL_WIDTH / width, PANEL_HEIGHT / height])
    axes.set_xlim(0, 24)
    axes.set_xticks(HOUR_TICKS, [])
    axes.tick_params(labelsize=7, length=2, pad=1)
    axes.grid(True, color="0.9", linewidth=0.5)
    return axes


def _panel(axes, date, day, minutes, categories, top, drawn, hour_labels):
    """Draws one day into its emptied axes; hour_labels: the x tick labels, None for a panel without them."""
    clear_drawn(axes)
    axes.set_visible(True)
    axes.set_ylim(-STRIP * top, top)
    axes.set_xticks(HOUR_TICKS, hour_labels or [])
    axes.tick_params(labelbottom=hour_labels is not None, labelleft=date.weekday() == 0 or date.day == 1)
    flagged = int((categories > Worst.PASSED).sum())
    title = f"{date:%a} {date.day}" + (f"  {flagged} flagged" if flagged else "")
    axes.set_title(title + ("  ▸" if drawn else ""), fontsize=8, loc="left", pad=2, y=1.0,
                   color=DRAWN_COLOUR if drawn else "black")
    frame = dict(color=DRAWN_COLOUR, linewidth=1.6) if drawn else dict(
        color=rcParams["axes.edgecolor"], linewidth=rcParams["axes.linewidth"])
    for spine in axes.spines.values():
        spine.set(**frame)
    if len(day):
        order = np.argsort(minutes, kind="stable")  # a shifted day gathers the records of two dates of the column
        hours = minutes[order] / 60
        curves = {"GSW": day["GSW"], "DIR + DIF": day["DIR"] + day["DIF"], "LWdn": day["LWdn"]}
        for title, _, colour, width_ in CURVES:
            line(axes, hours, curves[title][order], color=colour, linewidth=width_)
        _flag_strip(axes, minutes, categories, top)
    else:
        axes.text(12, top / 2, "no records", ha="center", va="center", fontsize=8, color="0.5")


def _hour_labels(axis):
    """Tick labels of the lowest panels: the axis's hour, and under it the Time column's when they differ."""
    if not axis.shifted:
        return [f"{h}" if h < 24 else "" for h in HOUR_TICKS]
    return [f"{h}\n{axis.column_hours(h) % 24:.0f}" if h < 24 else "" for h in HOUR_TICKS]


def draw_month(table, categories, dates, minutes, axis, year, month, drawn_days, path):
    """The month's panels; table, categories, dates and minutes (of the TimeAxis axis) hold the month's records.
    drawn_days: dates (yyyymmdd) with full plots. Returns the figure."""
    weeks = _weeks(year, month)
    kept = _month_figure(len(weeks))
    top = _scale_top(table)
    for row, week in enumerate(weeks):
        for column, date in enumerate(week):
            axes = kept.cells[row][column]
            if date.month != month:
                axes.set_visible(False)
                continue
            chosen = dates == to_number(date)
            lowest = (date + datetime.timedelta(days=7)).month != month  # lowest in its column
            _panel(axes, date, table.select(chosen), minutes[chosen], categories[chosen], top,
                   to_number(date) in drawn_days, _hour_labels(axis) if lowest else None)
    kept.title.set_text(f"{calendar.month_name[month]} {year}: the days at a glance")
    _legend(kept.figure, _pixels(len(weeks)), axis)
    save(kept.figure, path)
    return kept.figure


def _legend(figure, size, axis):
    """The month's legend, in place of the one of the month drawn before."""
    for legend in list(figure.legends):
        legend.remove()
    width, height = size
    handles = [Line2D([], [], color=c, linewidth=2, label=label) for _, label, c, _ in CURVES]
    handles += [Patch(color=c, label=name) for name, c in zip(CATEGORY_NAMES, CATEGORY_COLOURS)]
    hours = (f"{axis.name} (h), {axis.column_name} hours under it" if axis.shifted else f"{axis.name} (h)")
    figure.legend(handles=handles, loc="upper left", bbox_to_anchor=(LEFT / width, 1 - 38 / height), ncol=4,
                  fontsize=8, frameon=False, title=f"W/m² against the {hours}; strip: worst flag of each record",
                  title_fontsize=8, alignment="left")
