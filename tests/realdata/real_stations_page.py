#!/usr/bin/env python3
"""Writes the page of the real stations (docs/real-stations.md): every station of the real files imported and run
as the real-data suite does it, then per station the records read, the share of minutes each test flagged (from
the counters of skyflag.asc), a sentence on what stands out and the top findings, computed from the same runs.

Usage: real_stations_page.py OUTPUT.md. Where the real files are absent it says so and leaves OUTPUT as it is."""

import statistics
import sys
import tempfile
from pathlib import Path

sys.dont_write_bytecode = True
sys.path.insert(0, str(Path(__file__).resolve().parent))

import numpy as np  # noqa: E402

import workdir as outputs  # noqa: E402
from stations import REALDATA, STATIONS, present, run_station  # noqa: E402
from workdir import FAILURE_COUNTERS  # noqa: E402

NIGHT_ZENITH = 90.0
WINTER_MONTHS = (12, 1, 2)
# The counters of global and diffuse shortwave below their lower limits, the failures that night minutes show.
NIGHT_COUNTERS = ("pqc1", "eqc1", "pqc3", "eqc3")

HEADER = """# skyflag on real stations

The networks' files of `../shared/realdata` (sources and licences in its README), each station imported with
`skyflag-import` into a working directory of its own and run with `skyflag` and the generated configuration,
unchanged. Written by `make realdata-docs` (`tests/realdata/real_stations_page.py`) from those runs; the
real-data suite (`make realdata`) checks the same runs minute by minute against the raw files.

Shares are of the records read (`totn` of `skyflag.asc`); a counter counts a minute once per test, so the shares
of one station may add up to more than 100 %. Counters that stayed 0 are left out. Below them, the station's
findings as `skyflag-findings` ranks them (see [findings](findings.md)): the episodes, patterns and outages with
their most likely cause and its evidence.
"""


def percent(count, total):
    return f"{100.0 * count / total:.1f} %" if total else "-"


def night_sentence(run):
    """Shortwave at night: the median of the raw global and diffuse values (and of the winter's, where the run has
    winter months) and the share of night minutes that carry their flags."""
    records = outputs.QcRecords(run.workdir)
    columns = records.file.read(["Z", "qc1", "qc2"], np.arange(len(records)))
    night = columns["Z"] > NIGHT_ZENITH
    nights = int(night.sum())
    if not nights:
        return None
    night_times = {int(d) * 10000 + int(t) for d, t, n in zip(records.dates, records.times, night) if n}
    raw = [m for minutes in run.raw.values() for m in minutes if int(m.time.strftime("%Y%m%d%H%M")) in night_times]

    def median(quantity, months=None):
        values = [m.values.get(quantity) for m in raw if months is None or m.time.month in months]
        values = [v for v in values if v is not None]
        return statistics.median(values) if values else None

    global_median, diffuse_median = median("GSW"), median("DIF")
    if global_median is None:
        return None
    sentence = f"With the sun below the horizon ({nights:,} minutes) raw global shortwave has a median of " \
               f"{global_median:.1f} W/m2"
    winter = median("GSW", WINTER_MONTHS)
    if winter is not None and any(m.time.month not in WINTER_MONTHS for m in raw):
        sentence += f" ({winter:.1f} W/m2 from December to February)"
    if diffuse_median is not None:
        sentence += f" and diffuse {diffuse_median:.1f} W/m2"
    flagged_global = int(np.count_nonzero(columns["qc1"][night] != 0))
    flagged_diffuse = int(np.count_nonzero(columns["qc2"][night] != 0))
    return (sentence + f"; {percent(flagged_global, nights)} of those minutes carry a global flag (qc1) and "
            f"{percent(flagged_diffuse, nights)} a diffuse flag (qc2).")


def standing_out(run, counts):
    total = counts["totn"]
    failures = {c: counts[c] for c in FAILURE_COUNTERS if counts[c] > 0}
    if not failures:
        return "No test flagged a minute."
    top = max(failures, key=failures.get)
    sentence = (f"The test that flagged most is {FAILURE_COUNTERS[top]} (`{top}`): {failures[top]:,} minutes, "
                f"{percent(failures[top], total)} of those read.")
    if top in NIGHT_COUNTERS:
        sentence += " " + (night_sentence(run) or "")
    return sentence.strip()


TOP_FINDINGS = 8


def findings_lines(run):
    """The station's findings (skyflag-findings): how many of each cause, and the first of them in ranked order."""
    import skyflag
    table = skyflag.findings.of_run(str(run.workdir))
    if table.empty:
        return ["Findings: none.", ""]
    counts = ", ".join(f"{cause} {count}" for cause, count in table["cause"].value_counts().items())
    lines = [f"Findings (`skyflag-findings`): {len(table):,} ({counts}); the first {min(len(table), TOP_FINDINGS)} "
             "in ranked order:", "",
             "| severity | first to last (UTC) | quantity | minutes | sun | cause | evidence |",
             "|---:|---|---|---:|---|---|---|"]
    for row in table.head(TOP_FINDINGS).itertuples():
        span = f"{row.first:%Y-%m-%d %H:%M} to {row.last:%Y-%m-%d %H:%M}"
        evidence = row.evidence.replace("|", "/")
        lines.append(f"| {row.severity} | {span} | {row.quantity} | {row.minutes:,} | {row.sun} | {row.cause} | "
                     f"{evidence} |")
    return lines + [""]


def station_section(run):
    station = run.station
    lines = [f"## {station.title}", ""]
    files = ", ".join(f"`{f}`" for f in station.files)
    lines += [f"Files: {files}.", ""]
    if station.options:
        lines += ["Import options: " + " ".join(f"`{o}`" for o in station.options)
                  + (f" (site: {station.site_note})" if station.site_note else "") + ".", ""]
    if run.imported.returncode != 0:
        message = (run.imported.stderr.strip().splitlines() or ["(no message)"])[0].replace(f"{REALDATA}/", "")
        return lines + [f"Not imported (exit {run.imported.returncode}): {message}", ""]
    if run.checked.returncode != 0:
        return lines + [f"skyflag ended with exit status {run.checked.returncode}.", ""]
    counts, rows = outputs.counters(run.workdir)
    total = counts["totn"]
    accepted = len(outputs.QcRecords(run.workdir))
    lines += [f"Records read: {total:,} in {rows} data file{'s' if rows != 1 else ''}; {accepted:,} in "
              "`skyflag.all`.", "",
              standing_out(run, counts), ""]
    failures = [(c, counts[c]) for c in FAILURE_COUNTERS if counts[c] > 0]
    if failures:
        lines += ["| counter | what it counts | minutes | share |", "|---|---|---:|---:|"]
        lines += [f"| `{c}` | {FAILURE_COUNTERS[c]} | {n:,} | {percent(n, total)} |" for c, n in failures]
        lines.append("")
    return lines + findings_lines(run)


def main(arguments):
    if len(arguments) != 1:
        sys.exit("usage: real_stations_page.py OUTPUT.md")
    if not present():
        print(f"real-stations page skipped: no real files at {REALDATA}")
        return 0
    with tempfile.TemporaryDirectory(prefix="skyflag-realdata-") as scratch:
        lines = HEADER.splitlines() + [""]
        for station in STATIONS:
            lines += station_section(run_station(station, scratch))
    Path(arguments[0]).write_text("\n".join(lines).rstrip("\n") + "\n", encoding="utf-8")
    print(f"wrote {arguments[0]}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
