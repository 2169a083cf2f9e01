"""What a working directory holds after skyflag-import and skyflag: the configuration's settings, the file list,
the converted files' minutes and the QC records of skyflag.all, each read as the suite needs it."""

import re
from datetime import datetime, timezone
from pathlib import Path

import numpy as np

from skyflag.records import read_record_file
from skyflag.summary import COUNTER_TITLES, FAILURE_COUNTERS, read_summary  # noqa: F401

# The column setting of each quantity in skyflag.cnf.
COLUMN_SETTINGS = {"GSW": "a1", "DIF": "a2", "DIR": "a3", "SWup": "a4", "LWdn": "a5", "LWup": "a6", "Ta": "a7",
                   "RH": "a8", "Prs": "a9", "LWdTc": "a10", "LWdTd": "a11", "LWuTc": "a12", "LWuTd": "a13"}
MISSING_AT_OR_BELOW = -999.0
# A setting line: its values, then its names (separated by commas) and a colon; a limit-table row is "row N:".
SETTING = re.compile(r"^\s*(?P<values>\S+(?:\s+\S+)*?)\s+(?P<names>row \d+|[A-Za-z]\w*(?:,\s*[A-Za-z]\w*)*):")


def settings(workdir):
    """The settings of skyflag.cnf by name (limit-table rows as "row N"), each a list of its values as text; the
    data directory as "data"."""
    lines = (Path(workdir) / "skyflag.cnf").read_text(encoding="latin-1").splitlines()
    found = {"data": [lines[0].split("*")[0].strip()]}
    for line in lines[1:]:
        match = SETTING.match(line)
        if not match:
            continue
        values = match["values"].split()
        names = [match["names"]] if match["names"].startswith("row") else re.split(r",\s*", match["names"])
        for i, name in enumerate(names):
            found[name] = values[i:] if i == len(names) - 1 else [values[i]]
    return found


def setting_number(found, name):
    return float(found[name][0])


def listed_files(workdir):
    """The data files the run reads, as resolved paths: each entry of the file list behind the data directory."""
    prefix = settings(workdir)["data"][0]
    entries = (Path(workdir) / "skyflag.dir").read_text(encoding="latin-1").split()
    return [(Path(workdir) / (prefix + entry)).resolve() for entry in entries]


def converted_minutes(workdir):
    """Minute (UTC) -> {title: value or None} over the converted files of data/, with the titles of each file."""
    minutes, titles = {}, set()
    for path in sorted((Path(workdir) / "data").glob("*")):
        lines = path.read_text(encoding="latin-1").splitlines()
        names = lines[0].split()[5:]
        titles.update(names)
        for line in lines[1:]:
            fields = line.split()
            year, month, day, hour, minute = (int(f) for f in fields[:5])
            values = [float(f) for f in fields[5:]]
            minutes[datetime(year, month, day, hour, minute, tzinfo=timezone.utc)] = {
                n: (None if v <= MISSING_AT_OR_BELOW else v) for n, v in zip(names, values)}
    return minutes, titles


class QcRecords:
    """The records of skyflag.all, found by their minute."""

    def __init__(self, workdir):
        self.file = read_record_file(Path(workdir) / "skyflag.all")
        moments = self.file.read(["Date", "Time"], np.arange(len(self.file)))
        self.dates, self.times = moments["Date"], moments["Time"]
        keys = self.dates.astype(np.int64) * 10000 + self.times.astype(np.int64)
        self._row = {int(k): r for r, k in enumerate(keys)}

    def __len__(self):
        return len(self.file)

    def has(self, time):
        return int(time.strftime("%Y%m%d%H%M")) in self._row

    def at(self, time, titles):
        """{title: value (NaN when missing)} of the record of a minute, or None when there is none."""
        row = self._row.get(int(time.strftime("%Y%m%d%H%M")))
        if row is None:
            return None
        columns = self.file.read(list(titles), np.array([row]))
        return {t: float(columns[t][0]) for t in titles}


def counters(workdir):
    """The flag-count summary skyflag.asc summed over its rows: counter title -> count."""
    summary = read_summary(Path(workdir) / "skyflag.asc")
    totals = np.nansum(summary[list(COUNTER_TITLES)].to_numpy(float), axis=0)
    return {title: int(total) for title, total in zip(COUNTER_TITLES, totals)}, len(summary)
