"""index.html of a station's report: the overview of the run, the way to its months and days, the ratio tests
and the flag counts per data file."""

import calendar
import html
import os

import numpy as np

from .carpets import FLAGS_FILE, QUANTITIES
from .carpets import file_name as carpet_file
from .findings_section import findings_section
from .html_page import escape, figure, flag_key, link, write_page
from .navigation import INDEX, day_page, month_page
from .rates import rates_section
from ..summary import COUNTER_TITLES, FAILURE_COUNTERS, TESTED_COUNTERS

RATIOS_FILE = "run-ratios.png"
FIT_PAGE = "fit/index.html"  # written into the report by another tool; linked from the index when present
COUNTS_FILE = "run-flag-counts.png"
OPEN_TABLE_ROWS = 31  # a longer table of flag counts is folded away

def _cell(title, value):
    if np.isnan(value):
        return '<td class="overflow" title="too large for its field">******</td>'
    fired = title in FAILURE_COUNTERS and value > 0
    return f'<td{" class=fired" if fired else ""}>{value:.0f}</td>'


def fired_tests(summaries):
    """A list of the tests that flagged values in the run, with their totals and the days they fired on."""
    items = []
    for title, meaning in FAILURE_COUNTERS.items():
        fired = [(date, count) for s in summaries for date, count in zip(s["date"], s[title]) if count != 0]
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
        for date, counts in zip(summary["date"], summary[list(COUNTER_TITLES)].to_numpy(float)):
            label = "******" if np.isnan(date) else f"{date:.0f}"
            cells = "".join(_cell(t, v) for t, v in zip(COUNTER_TITLES, counts))
            rows.append(f"<tr><th>{label}</th>{cells}</tr>")
    return (f'<div class="table"><table><tr><th>date</th>{head}</tr>\n' + "\n".join(rows) + "\n</table></div>")


def _summary_section(summaries):
    rows = sum(len(s) for s in summaries)
    fired, table = fired_tests(summaries), summary_table(summaries)
    if rows > OPEN_TABLE_ROWS:
        fired = f"<details><summary>The tests that flagged values, with the data files</summary>{fired}</details>"
        table = f"<details><summary>The table of all {rows} rows</summary>{table}</details>"
    return ["<h2>Flag counts per data file (skyflag.asc)</h2>",
            '<p class="note">As the run counted them: a row per data file, dated by the file\'s records (the days '
            "of the data files, not of the report's time axis).</p>", fired,
            figure(COUNTS_FILE, "Flag counts by data file and test"),
            "<p>Highlighted: tests that flagged values. Hover over a column title for its meaning.</p>", table]


def _carpet_note(run):
    axis = run.axis
    hours = (f"hours of {axis.name}, the Time column ({axis.column_name}) shifted by {axis.shift:+.2f} h for the "
             f"site's longitude, so that a row is read around its noon; {axis.column_name} hours along the top"
             if axis.shifted else f"hours of the Time column ({axis.column_name})")
    unmeasured = (f" Not measured in any record, so without a carpet: {', '.join(run.unmeasured)}."
                  if run.unmeasured else "")
    return (f"One row per day (a whole number of pixel rows, at least one: click a picture for its full size), "
            f"one column per time step of the records (a minute for one-minute "
            f"records), {hours}; white where there is no record.{unmeasured}")


def _months_line(months):
    return "<p><b>Months:</b> " + " ".join(link(month_page(y, m), f"{calendar.month_abbr[m]} {y}")
                                          for y, m in months) + "</p>"


def _left_out(left_out):
    items = "".join(f"<li><code>{escape(path)}</code>: {escape(reason)}</li>" for path, reason in left_out)
    return f'<p class="note">Left out, not written by the last run:</p><ul class="note">{items}</ul>'


def write_index(folder, station, run, summaries, sources, left_out=()):
    """run: the RunReport of the drawn report (None without records); summaries: of skyflag.asc files; sources:
    the files read; left_out: (path, reason) of the outputs found but not read."""
    parts = []
    if run is not None:
        parts += findings_section(run.findings, set(run.chosen.dates))
    parts.append("<p>Read from: " + ", ".join(f"<code>{html.escape(s)}</code>" for s in sources) + "</p>")
    if left_out:
        parts.append(_left_out(left_out))
    if os.path.isfile(os.path.join(folder, FIT_PAGE)):
        parts.append(f"<p>{link(FIT_PAGE, 'Fit page')} of this run.</p>")
    if run is not None:
        parts += [f"<p>{run.records:,} records from {run.first} to {run.last}.</p>",
                  f'<p class="note">{escape(run.axis.days_note())}</p>', _months_line(run.months)]
        if run.carpets is not None:
            parts += ["<h2>Overview</h2>", f'<p class="note">{escape(_carpet_note(run))}</p>',
                      flag_key("Worst flag of each record"), figure(FLAGS_FILE, "Worst flag of each record")]
            parts += [figure(carpet_file(title), caption) for title, caption, _, _ in QUANTITIES
                      if title in run.carpets]
        parts += ["<h2>Daily flag rates per test</h2>",
                  rates_section(run.rates, {m: month_page(*m) for m in run.months},
                                {d: day_page(d) for d in run.chosen.dates}),
                  "<h2>Days with full plots</h2>", f'<p class="note">{escape(run.chosen.note)}</p>',
                  "<p>" + (" ".join(link(day_page(d), str(d)) for d in run.chosen.dates) or "none") + "</p>",
                  "<h2>Whole run</h2>", figure(RATIOS_FILE, "Closure and diffuse ratios against the zenith angle")]
    if any(len(s) for s in summaries):
        parts += _summary_section(summaries)
    elif summaries:
        parts.append("<p>The flag-count summary holds no rows: no data file was finished.</p>")
    write_page(os.path.join(folder, INDEX), f"skyflag QC report: {station}", parts)
    return os.path.join(folder, INDEX)
