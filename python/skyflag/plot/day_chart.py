"""The interactive chart of a day page: the day's records as a data script for the chart drawn by dygraphs in the
browser. The chart's script and dygraphs itself are copied into the report, so a day page works from a file:// URL
and from any static web server, without a network."""

import json
import os
import shutil

import numpy as np
from matplotlib.colors import to_hex

from .drawing import LIMIT_STYLES
from .flags import CATEGORY_COLOURS, CATEGORY_NAMES, Worst, flag_explanations, flags_set, worst_categories
from .palette import QUANTITY_COLOURS, TEMPERATURE_COLOURS

DYGRAPHS = "/usr/share/javascript/dygraphs"  # Debian's libjs-dygraphs
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets")
SCRIPTS = ("dygraph.min.js", "day-chart.js")  # in the order a day page loads them, after its data script
STYLE = "dygraph.min.css"

# (title, label, axis, shown at first)
QUANTITIES = (
    ("GSW", "GSW global shortwave", "y", True),
    ("DIF", "DIF diffuse shortwave", "y", True),
    ("DIR", "DIR direct shortwave (horizontal)", "y", True),
    ("BESW", "BESW best estimate", "y", False),
    ("ClrSW", "ClrSW clear sky", "y", False),
    ("SWup", "SWup upwelling shortwave", "y", True),
    ("LWdn", "LWdn downwelling longwave", "y", True),
    ("LWup", "LWup upwelling longwave", "y", True),
)
TEMPERATURES = (
    ("Ta", "Ta air (K)", "y2", False),
    ("AvgLWT", "AvgLWT mean pyrgeometer (K)", "y2", False),
    ("LWdTc", "LWdTc case, downward (K)", "y2", False),
    ("LWdTd", "LWdTd dome, downward (K)", "y2", False),
    ("LWuTc", "LWuTc case, upward (K)", "y2", False),
    ("LWuTd", "LWuTd dome, upward (K)", "y2", False),
    ("RH", "RH relative humidity (% or fraction)", "y2", False),
    ("Prs", "Prs pressure (hPa or kPa)", "y2", False),
)
# Limits in W/m² of the long records, by level: physically possible, extremely rare, configurable.
LIMITS = {
    "P": ("PGSWmin", "PGSWmax", "PDifmin", "PDifmax", "PDirmin", "PDirmax", "PSWupmin", "PSWupmax", "PLWdnmin",
          "PLWdnmax", "PLWupmin", "PLWupmax"),
    "E": ("EGSWmin", "EGSWmax", "EDifmin", "EDifmax", "EDirmin", "EDirmax", "ESWupmin", "ESWupmax", "ESWupmxn",
          "ESWupmxs", "ELWdnmin", "ELWdnmax", "ELWupmin", "ELWupmax", "LWdnTmin", "LWdnTmax", "LwupTmin",
          "LwupTmax", "Lup-Lm2", "Lup+Lm2", "RLim"),
    "C": ("CGSWmax", "CDifmax", "CDirmax", "CSWupmax", "CSWupmxn", "CSWupmxs", "CLWdnmin", "CLWdnmax", "CLWupmin",
          "CLWupmax", "CLdnTmin", "CLdnTmax", "CLupTmin", "CLupTmax", "Lup-Clim", "Lup+Clim"),
}
LEVEL_NAMES = {"P": "physically possible", "E": "extremely rare", "C": "configurable"}
COLOURS = {**QUANTITY_COLOURS, **TEMPERATURE_COLOURS,
           **{title: to_hex(LIMIT_STYLES[level]["color"]) for level, titles in LIMITS.items() for title in titles}}


def data_script(date):
    return f"day-{date}-data.js"


def copy_scripts(folder):
    """Copies dygraphs and the chart's script into the report; a source map named by dygraphs is not copied, so
    its reference is dropped. Returns the names of the files written."""
    for name in ("dygraph.min.js", STYLE):
        try:
            with open(os.path.join(DYGRAPHS, name), encoding="utf-8") as stream:
                text = "".join(line for line in stream if "sourceMappingURL" not in line)
        except FileNotFoundError:
            raise OSError(f"{DYGRAPHS}/{name}: missing; the day pages' charts need dygraphs: "
                          "apt-get install libjs-dygraphs") from None
        with open(os.path.join(folder, name), "w", encoding="utf-8") as stream:
            stream.write(text)
    shutil.copyfile(os.path.join(ASSETS, "day-chart.js"), os.path.join(folder, "day-chart.js"))
    return ["dygraph.min.js", STYLE, "day-chart.js"]


def _number_lists(columns):
    """Rows of numbers rounded to what the records hold, None where missing."""
    stacked = np.column_stack(columns).astype(float)
    rows = np.round(stacked, 3).astype(object)
    rows[~np.isfinite(stacked)] = None
    return rows.tolist()


def _nights(hours, zenith, half_step):
    night = np.concatenate(([False], zenith > 90, [False])).astype(int)
    starts, ends = np.flatnonzero(np.diff(night) == 1), np.flatnonzero(np.diff(night) == -1) - 1
    return [[float(hours[s] - half_step), float(hours[e] + half_step)] for s, e in zip(starts, ends)]


def day_data(table, hours, date, axis, episodes=()):
    """What the chart of a day draws (a dict for the data script): table holds the day's records, in time order,
    hours their time of day on the TimeAxis axis; episodes: [from, to, label] hours of the findings shaded."""
    series, columns, groups = [], [hours], []
    for group, entries in (("Quantities (W/m²)", QUANTITIES), ("Temperatures and others (right axis)", TEMPERATURES),
                           *((f"Limits, {LEVEL_NAMES[level]} (W/m², dashed)",
                              [(t, t, "y", False) for t in titles]) for level, titles in LIMITS.items())):
        members = []
        for title, label, side, shown in entries:
            if table.has_values(title):
                members.append(len(series))
                series.append(dict(name=title, label=label, colour=COLOURS[title], axis=side, visible=shown,
                                   limit=group.startswith("Limits")))
                columns.append(table[title])
        if members:
            groups.append(dict(name=group, members=members))
    worst = worst_categories(table)
    flagged = np.flatnonzero(worst > Worst.PASSED)
    step = float(np.median(np.diff(np.round(hours * 60)))) if len(hours) > 1 else 1.0
    return dict(date=str(date), timeName=axis.name, columnName=axis.column_name,
                columnShift=-axis.minute_shift() / 60 if axis.shifted else None, step=step, series=series,
                groups=groups, rows=_number_lists(columns), tests=flag_explanations(),
                flags=[[float(hours[i]), int(worst[i]), int(i), failed]
                       for i, failed in zip(flagged, flags_set(table, flagged))],
                night=_nights(hours, table["Z"], step / 120), episodes=[list(e) for e in episodes],
                categories=[dict(name=n, colour=c) for n, c in zip(CATEGORY_NAMES, CATEGORY_COLOURS)])


def write_day_data(table, hours, date, axis, path, episodes=()):
    with open(path, "w", encoding="utf-8") as stream:
        # json.dumps encodes in C at once; json.dump, chunk by chunk, in Python at many times the cost
        text = json.dumps(day_data(table, hours, date, axis, episodes), separators=(",", ":"), allow_nan=False)
        stream.write(f"window.SKYFLAG_DAY = {text};\n")
