"""The pages between the index and the full plots: one page per month, whose day panels lead to the pages of
the days drawn in full, and one page per such day."""

import calendar
import datetime
import os

from . import month as month_figure
from .day_chart import SCRIPTS, STYLE, data_script
from ..run.dates import day_label, to_date
from .findings_section import day_list
from .html_page import escape, figure, flag_key, href, link, nav, write_page
from .rates import month_block, rates_key

INDEX = "index.html"


def month_page(year, month):
    return month_figure.file_stem(year, month) + ".html"


def month_picture(year, month):
    return month_figure.file_stem(year, month) + ".png"


def day_page(date):
    return f"day-{date}.html"


def day_pictures(date):
    return {"shortwave": f"day-{date}-shortwave.png", "longwave": f"day-{date}-longwave.png"}


def _neighbours(items, item):
    at = items.index(item)
    return (items[at - 1] if at > 0 else None), (items[at + 1] if at + 1 < len(items) else None)


def _days_of(year, month):
    return [year * 10000 + month * 100 + day for day in range(1, calendar.monthrange(year, month)[1] + 1)]


def _panel(year, month, date, drawn):
    """Over a day's panel of the month's picture: the link to its full plots, or a hint of how to draw them. It is
    placed in shares of the picture, so that it stays on its panel however wide the picture is shown."""
    width, height = month_figure.figure_pixels(year, month)
    left, top, right, bottom = month_figure.panel_box(year, month, to_date(date))
    place = (f'style="left:{100 * left / width:.3f}%;top:{100 * top / height:.3f}%;'
             f'width:{100 * (right - left) / width:.3f}%;height:{100 * (bottom - top) / height:.3f}%"')
    if drawn:
        return (f'<a class="panel" {place} href="{href(day_page(date))}" aria-label="{escape(day_label(date))}" '
                f'title="full plots of {escape(day_label(date))}"></a>')
    return f'<span class="panel" {place} title="no full plots: skyflag-plot --days {date} ..."></span>'


def write_month_page(folder, station, months, year, month, rates, chosen, axis):
    """months: every (year, month) of the run; chosen: ChosenDays; axis: the TimeAxis of the report."""
    before, after = _neighbours(months, (year, month))
    links = [(INDEX, "index")]
    links.append((month_page(*before), f"◂ {calendar.month_abbr[before[1]]} {before[0]}") if before else None)
    links.append((month_page(*after), f"{calendar.month_abbr[after[1]]} {after[0]} ▸") if after else None)
    drawn = [d for d in chosen.dates if (d // 10000, d // 100 % 100) == (year, month)]
    panels = "".join(_panel(year, month, d, d in drawn) for d in _days_of(year, month))
    picture = month_picture(year, month)
    parts = [nav([l for l in links if l]), f'<p class="note">{escape(axis.days_note())}</p>',
             f'<p class="note">{escape(chosen.note)}'
             + (" Click a framed day for its full plots." if drawn else "") + "</p>",
             flag_key("Strip under each day's curves, the worst flag of each record"),
             f'<div class="days"><img src="{href(picture)}" alt="the days of {calendar.month_name[month]} {year}">'
             f'{panels}</div>']
    if drawn:
        parts.append("<p>Full plots: " + " ".join(link(day_page(d), day_label(d)) for d in drawn) + "</p>")
    parts += ["<h2>Flag rates per test</h2>", rates_key("an underlined day opens its full plots"),
              month_block(rates, year, month, month_page(year, month), {d: day_page(d) for d in drawn})]
    write_page(os.path.join(folder, month_page(year, month)),
               f"{station}: {calendar.month_name[month]} {year}", parts)


def _chart(date):
    """The interactive chart of the day, drawn by its scripts when the page loads."""
    scripts = "".join(f'<script src="{href(name)}"></script>' for name in (data_script(date), *SCRIPTS))
    return (f'<link rel="stylesheet" href="{href(STYLE)}"><h2>The day\'s records</h2>'
            '<p class="note">Drag across the chart to zoom into a span of time, double-click to see the whole day '
            "again; hold the mouse over the chart for the values and the tests that failed at that minute, each "
            "with the limit it crossed. Tick a series to show it. Shaded: night; marked over the whole height and "
            "in the strip along the bottom: each minute with a failed test, in the colour of its worst flag (as on "
            "the carpets).</p>" + flag_key("Flags") +
            '<div class="chart"><div id="day-chart"></div><div class="chart-side"><div id="day-chart-values"></div>'
            f'<div id="day-chart-flags"></div></div></div><div id="day-chart-series"></div>{scripts}')


def _span(axis, date):
    """The records a day of the axis holds, in the Time column's days and times."""
    first = datetime.datetime.combine(to_date(date), datetime.time()) - datetime.timedelta(
        minutes=axis.minute_shift())
    last = first + datetime.timedelta(days=1, minutes=-1)
    return (f"{day_label(date)}: {axis.name} from 00:00 to 23:59, the records of {axis.column_name} "
            f"{first:%Y-%m-%d %H:%M} to {last:%Y-%m-%d %H:%M}." if axis.shifted else
            f"{day_label(date)}: {axis.name} from 00:00 to 23:59.")


def write_day_page(folder, station, date, drawn_days, axis, findings=()):
    """findings: the Shown findings of the day, listed above its chart."""
    before, after = _neighbours(list(drawn_days), date)
    day = to_date(date)
    links = [(INDEX, "index"), (month_page(day.year, day.month), f"{calendar.month_name[day.month]} {day.year}"),
             (day_page(before), f"◂ {day_label(before)}") if before else None,
             (day_page(after), f"{day_label(after)} ▸") if after else None]
    parts = [nav([l for l in links if l]), f'<p class="note">{escape(_span(axis, date))} '
             f'{escape(axis.days_note())}</p>', day_list(findings, date), _chart(date)]
    captions = {"shortwave": "Shortwave with its limits and flags", "longwave": "Longwave and temperatures with "
                "their limits and flags"}
    for kind, name in day_pictures(date).items():
        if os.path.exists(os.path.join(folder, name)):
            parts.append(figure(name, captions[kind]))
    write_page(os.path.join(folder, day_page(date)), f"{station}: {day_label(date)}", parts)
