"""Finding and reading the output files of a run: record files (short or long) and the flag-count summary."""

import glob
import os
from dataclasses import dataclass, field

from ..records import header_variant, read_header, read_record_file
from ..summary import SUMMARY_FILE, COUNTER_TITLES, SummaryError, is_summary_header, read_summary
from .table import RunRecords

COMBINED_OUTPUT = "skyflag.all"
PER_FILE_OUTPUTS = "*.q*"


@dataclass
class RunOutputs:
    records: object  # RunRecords, or None without record files
    summaries: list  # per summary file, as read_summary reads it
    record_paths: list = field(default_factory=list)
    summary_paths: list = field(default_factory=list)
    skipped: list = field(default_factory=list)  # (path, reason): files that are not outputs of a run
    unreadable: list = field(default_factory=list)  # (path, reason): files that could not be read


def outputs_in(directory):
    """The output files a run leaves in its working directory."""
    paths = [os.path.join(directory, COMBINED_OUTPUT)]
    paths += sorted(glob.glob(os.path.join(glob.escape(directory), PER_FILE_OUTPUTS)))
    paths.append(os.path.join(directory, SUMMARY_FILE))
    return [p for p in paths if os.path.isfile(p)]


def this_run(paths, settings):
    """The output files that the last run wrote, of those found in its working directory, and (path, reason) for
    each of the others: skyflag.all and the per-file outputs are written only when the echo log's aflg and dyflg
    ask for them, and only after the echo log was written, so an older file is an earlier run's (left by a run
    with other output switches or other output names, or after an interrupted run). Without the echo log (settings
    None) every file is kept."""
    if settings is None:
        return list(paths), []
    kept, left_out = [], []
    for path in paths:
        name = os.path.basename(path)
        if name == SUMMARY_FILE:
            kept.append(path)  # begun anew by every run, before the echo log
            continue
        switch = "aflg" if name == COMBINED_OUTPUT else "dyflg"
        if settings.number(switch, 1) <= 0:
            left_out.append((path, f"the last run wrote no {'skyflag.all' if switch == 'aflg' else 'per-file output'} "
                                   f"({switch} {settings.values[switch][0]} in {os.path.basename(settings.path)}): "
                                   "left by an earlier run"))
        elif os.stat(path).st_mtime < settings.written:
            left_out.append((path, f"older than {os.path.basename(settings.path)} of the last run: left by an "
                                   "earlier run"))
        else:
            kept.append(path)
    return kept, left_out


def expand(arguments):
    """Files named on the command line; a directory stands for the outputs in it."""
    paths = []
    for argument in arguments:
        paths += outputs_in(argument) if os.path.isdir(argument) else [argument]
    return list(dict.fromkeys(paths))


def load(paths, progress=None):
    """Reads every file that is a record file or a summary, by its header line; others are skipped with a reason.
    progress(bytes) is called as record files are read."""
    outputs = RunOutputs(None, [])
    record_files = []
    for path in paths:
        try:
            header = read_header(path)
            if header_variant(header):
                record_files.append(read_record_file(path, progress))
                outputs.record_paths.append(path)
            elif is_summary_header(header):
                summary = read_summary(path)
                if tuple(summary.columns[1:]) != COUNTER_TITLES:
                    outputs.skipped.append((path, "a flag-count summary with other counters than skyflag's"))
                    continue
                outputs.summaries.append(summary)
                outputs.summary_paths.append(path)
            else:
                outputs.skipped.append((path, "neither a QC record file nor a flag-count summary"))
        except OSError as error:
            outputs.unreadable.append((path, error.strerror or str(error)))
        except SummaryError as error:
            outputs.unreadable.append((path, str(error)))
    if record_files:
        outputs.records = RunRecords(record_files)
    return outputs
