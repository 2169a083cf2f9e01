"""skyflag-netcdf: the outputs of a finished skyflag run as one CF-netCDF file."""

import argparse
import datetime
import os
import pathlib
import sys
import tempfile

from . import _memory_qc
from .netcdf import to_xarray
from .records import read_records
from .settings import ConfigurationError, Settings

OK, BAD_ARGUMENTS, FILE_PROBLEM, NOTHING_TO_CONVERT = 0, 2, 3, 4

DESCRIPTION = """\
Writes the records of a finished skyflag run in WORKDIR (skyflag.all, or else its per-file outputs *.q*) as one
netCDF file following CF-1.10 and ACDD-1.3: every quantity, limit and flag a variable of time, the site from
WORKDIR/skyflag.cnf."""

EPILOG = """\
exit status:
  0  the netCDF file was written
  2  bad arguments
  3  a file is missing or cannot be read (skyflag.cnf, an output), or the netCDF file cannot be written
  4  nothing to convert: no record file in WORKDIR, or no records in it
"""


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        self.print_usage(sys.stderr)
        print(f"{self.prog}: {message}", file=sys.stderr)
        sys.exit(BAD_ARGUMENTS)


class _Refusal(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def _arguments(argv):
    parser = _Parser(prog="skyflag-netcdf", description=DESCRIPTION, epilog=EPILOG,
                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("workdir", metavar="WORKDIR", type=pathlib.Path, help="the working directory of the run")
    parser.add_argument("-o", "--output", metavar="FILE", type=pathlib.Path,
                        help="the netCDF file to write (default: WORKDIR/skyflag.nc)")
    parser.add_argument("--altitude", metavar="METRES", type=float, help="the station's altitude (default: unknown)")
    parser.add_argument("--title", help="the file's title attribute")
    parser.add_argument("--version", action="version", version=f"skyflag-netcdf {_memory_qc.version}")
    return parser.parse_args(argv)


def _record_files(workdir):
    """skyflag.all when it holds records, otherwise the per-file outputs, in name order."""
    combined = workdir / "skyflag.all"
    if combined.is_file() and combined.stat().st_size > 0:
        return [combined]
    return sorted(path for path in workdir.glob("*.q*") if path.is_file())


def _records(workdir, settings):
    import pandas as pd

    frames = []
    for path in _record_files(workdir):
        try:
            frames.append(read_records(path, settings))
        except OSError as error:
            raise _Refusal(FILE_PROBLEM, f"{path}: {error.strerror}") from None
        except ValueError as error:
            if path.name == "skyflag.all":
                raise _Refusal(FILE_PROBLEM, str(error)) from None
    frames = [frame for frame in frames if len(frame)]
    if not frames:
        raise _Refusal(NOTHING_TO_CONVERT, f"{workdir}: no records in skyflag.all or in per-file outputs *.q*")
    return pd.concat(frames).sort_index(kind="stable")


def _write(dataset, output):
    """Writes the file under a temporary name beside it, renamed once complete."""
    folder = output.resolve().parent
    try:
        handle, staged = tempfile.mkstemp(dir=folder, prefix=f".{output.name}.", suffix=".part")
    except OSError as error:
        raise _Refusal(FILE_PROBLEM, f"{output}: {error.strerror}") from None
    os.close(handle)
    try:
        dataset.to_netcdf(staged)
        os.replace(staged, output)
    except BaseException as error:
        os.unlink(staged)
        if isinstance(error, (OSError, RuntimeError, ValueError)):
            raise _Refusal(FILE_PROBLEM, f"{output}: {error}") from None
        raise


def convert(workdir, output, altitude=None, title=None):
    """Writes the run's records in workdir as a netCDF file; raises _Refusal."""
    try:
        settings = Settings.read(workdir / "skyflag.cnf")
    except (OSError, ConfigurationError) as error:
        raise _Refusal(FILE_PROBLEM, str(error)) from None
    records = _records(workdir, settings)
    now = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")
    dataset = to_xarray(records, settings, altitude=altitude, title=title,
                        history=f"{now} skyflag-netcdf {_memory_qc.version}: the outputs of the skyflag run in "
                                f"{workdir.resolve()}")
    _write(dataset, output)
    return len(records)


def main(argv=None):
    arguments = _arguments(sys.argv[1:] if argv is None else argv)
    output = arguments.output or arguments.workdir / "skyflag.nc"
    try:
        count = convert(arguments.workdir, output, arguments.altitude, arguments.title)
    except _Refusal as refusal:
        print(f"skyflag-netcdf: {refusal}", file=sys.stderr)
        return refusal.status
    except KeyboardInterrupt:
        return 130
    print(f"skyflag-netcdf: {count} records written to {output}")
    return OK
