"""The finished runs of one station: their configuration and their long records, checked to belong together."""

import glob
import os
from dataclasses import dataclass

from ..records import read_header, header_variant, read_record_file
from ..run.table import merge

from .configuration import ConfigurationError, read_configuration

CONFIGURATION = "skyflag.cnf"
COMBINED_OUTPUT = "skyflag.all"
PER_FILE_OUTPUTS = "*.q*"

# Settings that may differ between the runs of one site: where the data lie and which outputs were written.
NOT_COMPARED = ("path", "dyflg", "dnflg", "aflg", "enum", "e", "hdr")


class InputError(Exception):
    """Input the fit cannot take; the message says which file and why. status is the exit status."""

    def __init__(self, message, status):
        super().__init__(message)
        self.status = status


# Exit statuses of the input errors (the command line adds its own).
UNREADABLE, NO_RECORDS, MIXED = 3, 4, 5


@dataclass
class Runs:
    configuration: object  # Configuration of the first working directory
    records: object  # RecordTable of the long records of all of them
    record_paths: list


def _configuration(directory):
    path = os.path.join(directory, CONFIGURATION)
    try:
        return read_configuration(path)
    except OSError as error:
        raise InputError(f"{path}: cannot be read: {error.strerror or error}", UNREADABLE) from None
    except ConfigurationError as error:
        raise InputError(str(error), UNREADABLE) from None


def _long_record_files(directory):
    """The long record files of a run: skyflag.all when it holds long records, else the per-file outputs that do.
    Raises InputError when there are record files but only short ones."""
    candidates = [os.path.join(directory, COMBINED_OUTPUT)]
    candidates += sorted(glob.glob(os.path.join(glob.escape(directory), PER_FILE_OUTPUTS)))
    variants = {}
    for path in candidates:
        if os.path.isfile(path):
            try:
                variants[path] = header_variant(read_header(path))
            except OSError as error:
                raise InputError(f"{path}: cannot be read: {error.strerror or error}", UNREADABLE) from None
    long_files = [p for p, v in variants.items() if v == "long"]
    if long_files:
        combined = os.path.join(directory, COMBINED_OUTPUT)
        return [combined] if combined in long_files else long_files
    if "short" in variants.values():
        raise InputError(f"{directory}: only short records ({', '.join(p for p, v in variants.items() if v)}); "
                         f"the fit needs the long ones, which carry the limits of each record: run skyflag with "
                         f"aflg 2 (long records in skyflag.all)", NO_RECORDS)
    return []


def _difference(first, other):
    """The first setting in which two configurations differ, as text, or "" when they agree."""
    others = other.settings.as_dict()
    for name, values in first.settings.as_dict().items():
        if name not in NOT_COMPARED and values != others[name]:
            shown = lambda v: " ".join(f"{x:g}" for x in v) if isinstance(v, list) else f"{v:g}"  # noqa: E731
            return f"{name} {shown(values)} in {first.path} against {shown(others[name])} in {other.path}"
    return ""


def read_runs(directories):
    """The configuration and the long records of the runs in the given working directories."""
    configurations = [_configuration(d) for d in directories]
    for other in configurations[1:]:
        difference = _difference(configurations[0], other)
        if difference:
            raise InputError(f"the runs are of different sites or settings: {difference}; fit one site with one "
                             f"set of settings at a time", MIXED)
    paths = [p for d in directories for p in _long_record_files(d)]
    if not paths:
        raise InputError(f"no record files in {', '.join(directories)} (skyflag.all or per-file outputs)",
                         NO_RECORDS)
    try:
        records = merge([read_record_file(p) for p in paths])
    except OSError as error:
        raise InputError(f"{error.filename}: cannot be read: {error.strerror or error}", UNREADABLE) from None
    if len(records) == 0:
        raise InputError(f"no records in {', '.join(paths)}", NO_RECORDS)
    return Runs(configurations[0], records, paths)
