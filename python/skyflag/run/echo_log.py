"""The settings of the last run in its working directory, from the echo log SkyFlag.cnfread: one line per entry of
skyflag.cnf as the run understood it, "  name= value ...", written while the configuration is read (so the log is
closed, and its modification time set, before the first record is processed)."""

import os
import re
from dataclasses import dataclass

ECHO_LOG = "SkyFlag.cnfread"
ENTRY = re.compile(r"^\s*([A-Za-z0-9_,() ]+?)=\s*(.*)$")


@dataclass(frozen=True)
class RunSettings:
    path: str
    written: float  # modification time of the echo log (seconds since the epoch): when the run began
    values: dict  # name -> list of its values (text), e.g. "xlong" -> ["-105.92"]

    def number(self, name, default=None):
        try:
            return float(self.values[name][0])
        except (KeyError, IndexError, ValueError):
            return default


def read_settings(directory):
    """The settings of the run in directory, or None when it has no readable echo log."""
    path = os.path.join(directory, ECHO_LOG)
    try:
        with open(path, encoding="latin-1") as stream:
            lines = stream.read().splitlines()
        written = os.stat(path).st_mtime
    except OSError:
        return None
    values = {}
    for line in lines:
        match = ENTRY.match(line)
        if match:
            names = [n.strip() for n in match.group(1).split(",")]
            items = match.group(2).split()
            for name, value in zip(names, items if len(names) > 1 else [items[0] if items else ""]):
                values.setdefault(name, [value])
    return RunSettings(path, written, values)
