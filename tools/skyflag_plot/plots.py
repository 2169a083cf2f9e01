"""Draws every figure of a run into a folder and writes its index page."""

import os

from .daily import draw_longwave, draw_shortwave, has_longwave, has_shortwave
from .heatmap import draw_heatmap
from .ratios import draw_ratios
from .report import Plot, write_index

INDEX = "index.html"


def _span(dates):
    return f"{dates[0]}" if dates[0] == dates[-1] else f"{dates[0]} to {dates[-1]}"


def draw_all(outputs, folder):
    """The figures of the run and of each day, and index.html; returns the path of index.html."""
    os.makedirs(folder, exist_ok=True)
    plots = []
    table = outputs.records
    if table is not None and len(table):
        days = table.days()
        plots.append(Plot("run", "Closure and diffuse ratios against the zenith angle", "run-ratios.png"))
        draw_ratios(table, os.path.join(folder, plots[-1].file_name),
                    f"Ratio tests, {_span(days)} ({len(table)} records)")
        for date in days:
            day = table.day(date)
            if has_shortwave(day):
                plots.append(Plot(str(date), f"Shortwave on {date}", f"day-{date}-shortwave.png"))
                draw_shortwave(day, date, os.path.join(folder, plots[-1].file_name))
            if has_longwave(day):
                plots.append(Plot(str(date), f"Longwave and temperatures on {date}", f"day-{date}-longwave.png"))
                draw_longwave(day, date, os.path.join(folder, plots[-1].file_name))
    if outputs.summaries and any(len(s.dates) for s in outputs.summaries):
        plots.insert(0, Plot("run", "Flag counts per day and test", "run-flag-counts.png"))
        draw_heatmap(outputs.summaries, os.path.join(folder, plots[0].file_name), "Flag counts by day and test")
    index = os.path.join(folder, INDEX)
    write_index(index, plots, outputs.summaries, outputs.record_paths + outputs.summary_paths)
    return index
