"""The index of many stations: a row per working directory with its overall flag rates, from the counters of its
skyflag.asc, and a link to the station's own report."""

import math
import os
from dataclasses import dataclass, field

import numpy as np

from ..batch.outcome import LOG, from_log

from .html_page import escape, href, write_page
from .rates import RATE_BOUNDS
from ..summary import FAILURE_COUNTERS, SUMMARY_FILE, read_summary

REPORT = os.path.join("plots", "index.html")
FAMILIES = (("pqc", "physically possible"), ("eqc", "extremely rare"), ("nqc", "comparison"),
            ("cqc", "configurable"))


@dataclass
class Station:
    name: str
    directory: str
    rows: int = 0  # summary rows: data files finished
    records: float = 0.0  # NaN when a count did not fit its field
    first: str = ""
    last: str = ""
    flags: dict = field(default_factory=dict)  # family prefix -> flags raised (NaN when a count did not fit)
    report: str = ""  # path of its index.html relative to the many-station index, "" without a report
    notes: list = field(default_factory=list)  # why there is no summary or no report


def station(directory, index_folder, problem=""):
    """What the index shows of the working directory: its summary counts and whether its report exists; problem
    says why its report could not be drawn."""
    entry = Station(os.path.basename(os.path.abspath(directory)), directory, notes=[problem] if problem else [])
    summary_path = os.path.join(directory, SUMMARY_FILE)
    try:
        summary = read_summary(summary_path)
    except OSError as error:
        entry.notes.append(f"{SUMMARY_FILE}: {error.strerror or error}")
    except ValueError as error:
        entry.notes.append(str(error))
    else:
        dates = summary["date"].to_numpy(float)
        dates = dates[np.isfinite(dates)]
        entry.rows = len(summary)
        entry.records = float(summary["totn"].to_numpy(float).sum())
        entry.first, entry.last = (f"{dates.min():.0f}", f"{dates.max():.0f}") if len(dates) else ("", "")
        entry.flags = {prefix: float(sum(summary[t].to_numpy(float).sum() for t in FAILURE_COUNTERS if t.startswith(prefix)))
                       for prefix, _ in FAMILIES}
        if not entry.rows:
            entry.notes.append(f"no data file finished ({SUMMARY_FILE} holds no rows)")
    outcome = from_log(directory)
    if os.path.exists(os.path.join(directory, LOG)) and not outcome.succeeded:
        entry.notes.append(f"the run in {LOG}: {outcome.what}" + (f", {outcome.message}" if outcome.message else ""))
    report = os.path.join(directory, REPORT)
    if os.path.isfile(report):
        entry.report = os.path.relpath(report, index_folder)
    else:
        entry.notes.append(f"no report (no {REPORT})")
    return entry



def _rate_cell(flags, records):
    if math.isnan(flags) or math.isnan(records):
        return '<td class="na" title="a count too large for its field in skyflag.asc">?</td>'
    if not records:
        return "<td></td>"
    rate = flags / records
    level = 0 if flags == 0 else 1 + int(np.searchsorted(RATE_BOUNDS, rate))
    return f'<td class="r{level}" title="{flags:.0f} flags in {records:.0f} records">{100 * rate:.3g}</td>'


def _row(entry):
    name = (f'<a href="{href(entry.report)}">{escape(entry.name)}</a>' if entry.report else escape(entry.name))
    records = "?" if math.isnan(entry.records) else f"{entry.records:,.0f}"
    cells = "".join(_rate_cell(entry.flags[p], entry.records) if entry.flags else "<td></td>" for p, _ in FAMILIES)
    span = f"{entry.first} to {entry.last}" if entry.first else ""
    notes = escape("; ".join(entry.notes))
    return (f"<tr><th style=\"text-align:left\">{name}</th><td>{escape(entry.directory)}</td><td>{entry.rows}</td>"
            f"<td>{records}</td><td>{span}</td>{cells}<td style=\"text-align:left\">{notes}</td></tr>")


def write_station_index(folder, stations):
    """index.html in folder with a row per station (Station); returns its path."""
    os.makedirs(folder, exist_ok=True)
    head = "".join(f"<th>{escape(name)}</th>" for _, name in FAMILIES)
    table = ('<div class="table"><table><tr><th>station</th><th>directory</th><th>data files</th><th>records</th>'
             f'<th>data files dated</th>{head}<th style="text-align:left">note</th></tr>'
             + "".join(_row(s) for s in stations) + "</table></div>")
    parts = [f"<p>{len(stations)} stations. Flags per 100 records, by kind of test, from the counters of each "
             f"station's {SUMMARY_FILE} (a record may raise several flags). A station's name opens its report; a "
             "station without a report has no link (draw it with <code>skyflag-plot DIR</code>).</p>", table]
    path = os.path.join(folder, "index.html")
    write_page(path, "skyflag QC reports of many stations", parts)
    return path
