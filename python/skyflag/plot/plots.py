"""Draws a station's report into a folder: the overview carpets, the ratio tests, the flag counts, a page per
month and the full plots of the chosen days, on several cores, then the pages that lead to them."""

import gc
import os
from dataclasses import dataclass
from functools import partial

import numpy as np

from . import carpets, month
from .day_chart import copy_scripts, data_script, write_day_data
from .daily import draw_longwave, draw_shortwave, has_longwave, has_shortwave
from .findings_section import day_spans, findings_of_day, shown_findings, top_days
from .flags import TEST_FLAGS, worst_categories
from .heatmap import draw_heatmap
from .navigation import INDEX, day_page, day_pictures, month_page, month_picture, write_day_page, write_month_page
from .overview import gather
from .parallel import Task, run_tasks
from .ratios import draw_ratios
from ..records import LONG_TITLES
from .report import COUNTS_FILE, RATIOS_FILE, write_index
from .report_files import replace_earlier
from .selection import DEFAULT_DAY_LIMIT, choose_days


@dataclass
class RunReport:
    records: int
    first: int  # yyyymmdd
    last: int
    months: list  # (year, month) of every month with records
    rates: object  # DailyRates
    chosen: object  # ChosenDays
    carpets: tuple  # titles of the quantity carpets drawn (measured ones), None without a time of day
    unmeasured: tuple  # quantities of the carpets without any value
    axis: object  # TimeAxis of the report: its days and times of day
    findings: list  # Shown findings, in ranked order; None when they could not be made
    findings_missing: str  # why they could not be made


def _draw_month(records, axis, year, month_number, drawn, path):
    # The axis moves a record by less than a day, so the month's records lie among those of its calendar month, the
    # last days of the month before and the first day of the month after: only those are read.
    near = records.table(_date_number(year, month_number - 1, 28), _date_number(year, month_number + 1, 2))
    dates, minutes = axis.place(near["Date"], near["Time"])
    chosen = np.nan_to_num(dates) // 100 == year * 100 + month_number
    month_records = near.select(chosen)
    month_records.load(("GSW", "DIR", "DIF", "LWdn", *TEST_FLAGS))  # in one pass over the files
    month.draw_month(month_records, worst_categories(month_records), dates[chosen], minutes[chosen], axis, year,
                     month_number, drawn, path)


def _date_number(year, month_number, day):
    """yyyymmdd of a day of a month whose number may run from 0 (December before) to 13 (January after)."""
    year, month_number = year + (month_number - 1) // 12, (month_number - 1) % 12 + 1
    return year * 10000 + month_number * 100 + day


def _draw_ratios(records, overview, path):
    days = overview.rates.days
    draw_ratios(overview.ratios, (records.table(low, high) for low, high in records.months()), path,
                f"Ratio tests, {days[0]} to {days[-1]} ({overview.records} records)")


def _drawn_and_freed(draw, *arguments):
    """Draws a picture of the whole run and frees it at once: a carpet of a run of years holds tens of MB of
    pixels in reference cycles, which Python frees only when its cycle collector happens to run."""
    draw(*arguments)
    gc.collect()


def _draw_day(records, date, axis, folder, episodes=()):
    """The full plots of one day of the time axis and the data of its chart, with the episodes of its findings
    ([from, to, label] hours) shaded; a picture of a kind the day has no values for is removed, not left stale."""
    near = records.table(*axis.column_days(date))
    dates, minutes = axis.place(near["Date"], near["Time"])
    on_the_day = dates == date
    day = near.select(on_the_day)
    day.load(LONG_TITLES)
    hours = minutes[on_the_day] / 60
    write_day_data(day, hours, date, axis, os.path.join(folder, data_script(date)), episodes)
    pictures = day_pictures(date)
    for kind, has, draw in (("shortwave", has_shortwave, draw_shortwave), ("longwave", has_longwave, draw_longwave)):
        path = os.path.join(folder, pictures[kind])
        if has(day):
            draw(day, hours, date, axis, path, episodes)
        else:
            _remove(path)


def _remove(path):
    if os.path.exists(path):
        os.remove(path)


def _record_tasks(records, folder, selection, axis, findings, progress):
    """The run's overview, gathered month by month, and the tasks that draw its figures; findings: a
    run_findings.Findings, being made meanwhile, or None."""
    overview = gather(records, axis, progress)
    rates, grid = overview.rates, overview.grid
    table, missing = findings.result() if findings else (None, "not asked for")
    shown = None if table is None else shown_findings(table, axis)
    top = (*top_days(shown, DEFAULT_DAY_LIMIT), len(shown)) if shown else None
    chosen = choose_days(selection, dict(zip(rates.days.tolist(), rates.flagged.tolist())), top)
    path = partial(os.path.join, folder)
    tasks = [Task("ratio tests", partial(_draw_ratios, records, overview, path(RATIOS_FILE)), (RATIOS_FILE,))]
    tasks += [Task(f"month {y}-{m:02d}", partial(_draw_month, records, axis, y, m, set(chosen.dates),
                                                 path(month_picture(y, m))), (month_picture(y, m),))
              for y, m in rates.months()]
    measured = tuple(q for q in carpets.QUANTITIES if overview.measured(q[0]))
    unmeasured = tuple(q[0] for q in carpets.QUANTITIES if q not in measured)
    for title in unmeasured:
        _remove(path(carpets.file_name(title)))  # no stale picture of an earlier report
    if grid.day_count:  # else no record has a time of day the grid can place
        tasks.append(Task("worst-flag carpet", partial(_drawn_and_freed, carpets.draw_flags, overview, axis,
                                                       path(carpets.FLAGS_FILE)), (carpets.FLAGS_FILE,)))
        tasks += [Task(f"{title} carpet", partial(_drawn_and_freed, carpets.draw_quantity, overview, axis, title,
                                                  caption, colours, sun, path(carpets.file_name(title))),
                       (carpets.file_name(title),))
                  for title, caption, colours, sun in measured]
    tasks += [Task(f"day {d}", partial(_draw_day, records, d, axis, folder,
                                             day_spans(findings_of_day(shown or [], d), d)),
                   (data_script(d), *day_pictures(d).values())) for d in chosen.dates]
    run = RunReport(overview.records, int(rates.days[0]), int(rates.days[-1]), rates.months(), rates, chosen,
                    tuple(q[0] for q in measured) if grid.day_count else None, unmeasured, axis, shown, missing)
    return run, tasks


def draw_report(outputs, folder, station, selection, axis, workers, bars, left_out=(), findings=None):
    """Draws the report of a run's outputs into folder, and removes the files of the report before in that folder
    that this one does not write (report_files). bars: a Bars for the progress; findings: the run's findings, a
    run_findings.Findings being made, or None. Returns (path of index.html, RunReport or None without records,
    [(task, error)] of the figures that failed)."""
    os.makedirs(folder, exist_ok=True)
    run, tasks = None, []
    if outputs.records:
        with bars.bytes("reading", outputs.records.bytes_to_read()) as read:
            run, tasks = _record_tasks(outputs.records, folder, selection, axis, findings, read)
    if any(len(s) for s in outputs.summaries):
        tasks.insert(1, Task("flag counts", partial(draw_heatmap, outputs.summaries, os.path.join(folder, COUNTS_FILE),
                                                    "Flag counts by data file and test"), (COUNTS_FILE,)))
    with bars.count("drawing", len(tasks), "figure") as drawn:
        failures = run_tasks(tasks, workers, drawn)
    failed = {name for name, _ in failures}
    written = [name for task in tasks if task.name not in failed for name in task.outputs]
    if run is not None:
        if run.chosen.dates:
            written += copy_scripts(folder)
        for y, m in run.months:
            write_month_page(folder, station, run.months, y, m, run.rates, run.chosen, axis)
            written.append(month_page(y, m))
        for date in run.chosen.dates:
            write_day_page(folder, station, date, run.chosen.dates, axis, findings_of_day(run.findings or [], date))
            written.append(day_page(date))
    index = write_index(folder, station, run, outputs.summaries, outputs.record_paths + outputs.summary_paths,
                        left_out)
    replace_earlier(folder, [INDEX] + [n for n in written if os.path.exists(os.path.join(folder, n))])
    return index, run, failures
