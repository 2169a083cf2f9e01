"""index.html of a folder of plots: the figures of the run, the figures of every day and the summary table."""

import html
from dataclasses import dataclass
from urllib.parse import quote

import numpy as np

from .summary import COUNTER_TITLES, FAILURE_COUNTERS, TESTED_COUNTERS

STYLE = """
body { font-family: sans-serif; margin: 1.5em; color: #222; }
img { max-width: 100%; border: 1px solid #ddd; margin: 0.3em 0 1.2em; }
.table { overflow-x: auto; }
table { border-collapse: collapse; font-size: 12px; }
th, td { border: 1px solid #ccc; padding: 2px 5px; text-align: right; }
th { background: #eee; position: sticky; top: 0; }
td.fired { background: #fdd0a2; font-weight: bold; }
td.overflow { background: #f88; }
"""


@dataclass
class Plot:
    section: str  # "run" or a date
    caption: str
    file_name: str


def _figure(plot):
    return (f'<figure><figcaption>{html.escape(plot.caption)}</figcaption>'
            f'<a href="{quote(plot.file_name)}"><img src="{quote(plot.file_name)}" alt="{html.escape(plot.caption)}">'
            f'</a></figure>')


def _cell(title, value):
    if np.isnan(value):
        return '<td class="overflow" title="too large for its field">******</td>'
    fired = title in FAILURE_COUNTERS and value > 0
    return f'<td{" class=fired" if fired else ""}>{value:.0f}</td>'


def fired_tests(summaries):
    """A list of the tests that flagged values in the run, with their totals and the days they fired on."""
    items = []
    for title, meaning in FAILURE_COUNTERS.items():
        fired = [(date, count) for s in summaries for date, count in zip(s.dates, s.column(title)) if count != 0]
        if fired:
            total = sum(c for _, c in fired)
            days = ", ".join("******" if np.isnan(d) else f"{d:.0f}" for d, _ in fired)
            text = "over 999999" if np.isnan(total) else f"{total:.0f}"
            items.append(f"<li><b>{html.escape(title)}</b> {html.escape(meaning)}: {text} ({days})</li>")
    if not items:
        return "<p>No test flagged any value.</p>"
    return "<p>Tests that flagged values (total, on):</p><ul>" + "".join(items) + "</ul>"


def summary_table(summaries):
    descriptions = {**FAILURE_COUNTERS, **TESTED_COUNTERS}
    head = "".join(f'<th title="{html.escape(descriptions[t])}">{html.escape(t)}</th>' for t in COUNTER_TITLES)
    rows = []
    for summary in summaries:
        for date, counts in zip(summary.dates, summary.counts):
            label = "******" if np.isnan(date) else f"{date:.0f}"
            cells = "".join(_cell(t, v) for t, v in zip(COUNTER_TITLES, counts))
            rows.append(f"<tr><th>{label}</th>{cells}</tr>")
    return (f'<div class="table"><table><tr><th>date</th>{head}</tr>\n' + "\n".join(rows) + "\n</table></div>")


def write_index(path, plots, summaries, sources):
    parts = [f"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>skyflag QC plots</title>"
             f"<style>{STYLE}</style></head><body>", "<h1>skyflag QC plots</h1>",
             "<p>Read from: " + ", ".join(f"<code>{html.escape(s)}</code>" for s in sources) + "</p>"]
    if summaries:
        parts += ["<h2>Flag counts per data file (skyflag.asc)</h2>",
                  fired_tests(summaries),
                  "<p>Highlighted: tests that flagged values. Hover over a column title for its meaning.</p>",
                  summary_table(summaries)]
    run_plots = [p for p in plots if p.section == "run"]
    if run_plots:
        parts.append("<h2>Whole run</h2>")
        parts += [_figure(p) for p in run_plots]
    days = list(dict.fromkeys(p.section for p in plots if p.section != "run"))
    if days:
        parts.append("<h2>Days</h2><p>" + " ".join(f'<a href="#day-{d}">{d}</a>' for d in days) + "</p>")
    for day in days:
        parts.append(f'<h3 id="day-{day}">{day}</h3>')
        parts += [_figure(p) for p in plots if p.section == day]
    parts.append("</body></html>\n")
    with open(path, "w", encoding="utf-8") as stream:
        stream.write("\n".join(parts))
