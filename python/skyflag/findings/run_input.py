"""A finished run as the findings read it: the record files the last run wrote in its working directory (as the
report takes them: skyflag.all and the per-file outputs, short or long, files an earlier run left set aside), or
record files named, with the run's configuration for the site and the records' clock; its records read a month at a
time."""

import os
from dataclasses import dataclass, field

from .. import _memory_qc
from ..records import NotRecordFile, read_record_file
from ..run.echo_log import read_settings
from ..run.outputs import outputs_in, this_run
from ..run.table import RunRecords
from ..settings import ConfigurationError, Settings
from .minutes import Minutes

CONFIGURATION = "skyflag.cnf"


class RunInputError(Exception):
    """A run that cannot be read: the message names the file; what tells the command's exit status."""

    def __init__(self, message, nothing=False):
        super().__init__(message)
        self.nothing = nothing  # no records at all, rather than a file missing or unreadable


@dataclass
class Run:
    folder: str  # the working directory (or the folder of the first record file)
    settings: object  # skyflag.Settings of the run's configuration
    records: object  # RunRecords
    left_out: list = field(default_factory=list)  # (path, reason): files an earlier run left

    def spans(self):
        """The run's records as Minutes, a month at a time, in time order."""
        offset = _memory_qc.record_clock_offset_minutes(self.settings.as_dict())
        for low, high in self.records.months():
            yield Minutes.of_table(self.records.table(low, high), offset, self.settings)


def read_run(paths, config=None):
    """The Run of a working directory (one path) or of record files; config: the configuration (default:
    skyflag.cnf of the working directory, or beside the first file). Raises RunInputError."""
    paths = [os.fspath(p) for p in ([paths] if isinstance(paths, (str, os.PathLike)) else paths)]
    for path in paths:
        if not os.path.exists(path):
            raise RunInputError(f"{path}: no such file or directory")
    left_out = []
    if os.path.isdir(paths[0]):
        if len(paths) > 1:
            raise RunInputError("give one working directory or record files, not both")
        folder = paths[0]
        record_paths, left_out = this_run(outputs_in(folder), read_settings(folder))
    else:
        folder = os.path.dirname(os.path.abspath(paths[0]))
        record_paths = list(dict.fromkeys(paths))
    config = config or os.path.join(folder, CONFIGURATION)
    try:
        settings = Settings.read(config)
    except OSError as error:
        raise RunInputError(f"{config}: {error.strerror or error}") from None
    except ConfigurationError as error:
        raise RunInputError(str(error)) from None
    files = []
    for path in record_paths:
        try:
            files.append(read_record_file(path))
        except NotRecordFile:
            continue  # skyflag.asc
        except OSError as error:
            raise RunInputError(f"{path}: {error.strerror or error}") from None
    records = RunRecords(files, long_first=False) if files else None  # the findings read no limit
    if not records:
        raise RunInputError(f"{', '.join(paths)}: no records in skyflag.all or in per-file outputs *.q*",
                            nothing=True)
    return Run(folder, settings, records, left_out)
