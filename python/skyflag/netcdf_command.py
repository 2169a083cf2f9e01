"""skyflag-netcdf: the outputs of a finished skyflag run as one CF-netCDF file.

The records are read a month at a time and written as they are read, so the memory does not grow with the run.
A value is kept as the record line gives it: a whole number of its last decimal (32 bits; 64 for the extra columns,
whose 4 decimals may need more), with scale_factor 10^-decimals, which readers apply; every variable is compressed
(zlib, shuffled), the flags are bytes."""

import datetime
import os
import re

from .command import Command

OK, BAD_ARGUMENTS, FILE_PROBLEM, NOTHING_TO_CONVERT = 0, 2, 3, 4
COMMAND = Command("skyflag-netcdf", BAD_ARGUMENTS)
CHUNK = 31 * 1440  # records of a compressed block of a variable: a month of minutes
CHUNK_CACHE = 2 * 8 * CHUNK  # bytes of a variable's blocks kept in memory: the two a month is written into
# The elevation skyflag-import notes in the comment of the pressure entry of the configuration it writes.
IMPORTED_ELEVATION = re.compile(r"the standard atmosphere at the station's (-?[0-9]+(?:\.[0-9]*)?) m")

DESCRIPTION = """\
Writes the records of a finished skyflag run as one netCDF-4 file following CF-1.10 and ACDD-1.3: every quantity,
limit and flag a variable of time, the site from the run's configuration.

  skyflag-netcdf [options] WORKDIR   the records the last run in WORKDIR wrote (skyflag.all and its per-file
                                     outputs *.q*), the site from WORKDIR/skyflag.cnf; to WORKDIR/skyflag.nc
  skyflag-netcdf [options] FILE...   the records of these record files, the site from --config (default:
                                     skyflag.cnf beside the first file)

A record written to several files (skyflag.all and a per-file output) is written once, from a long file when there
is one; where records repeat a time, the first in date and time order is kept, so the time coordinate rises
strictly. Values are kept as the record lines give them (their decimals), compressed."""

EPILOG = """\
exit status:
  0  the netCDF file was written
  1  a Python package is missing (NumPy, pandas, xarray, netCDF4)
  2  bad arguments
  3  a file is missing or cannot be read (skyflag.cnf, an output, the review file), or the netCDF file cannot be
     written
  4  nothing to convert: no record file, or no records in them
"""


class _Refusal(Exception):
    def __init__(self, status, message):
        super().__init__(message)
        self.status = status


def _arguments(argv):
    from . import _memory_qc
    parser = COMMAND.parser(description=DESCRIPTION, epilog=EPILOG)
    parser.add_argument("paths", nargs="+", metavar="WORKDIR|FILE", help="the working directory of the run, or "
                        "record files of it")
    parser.add_argument("-o", "--output", metavar="FILE",
                        help="the netCDF file to write (default: WORKDIR/skyflag.nc, or skyflag.nc beside the first "
                             "FILE)")
    parser.add_argument("--config", metavar="CNF", help="the run's configuration, for the site and the time of the "
                        "records (default: skyflag.cnf of WORKDIR, or beside the first FILE)")
    parser.add_argument("--altitude", metavar="METRES", type=float,
                        help="the station's altitude (default: the elevation skyflag-import noted in the "
                             "configuration, else unknown)")
    parser.add_argument("--station", metavar="NAME", help="the station's name, its time-series id (default: the "
                        "name of the folder of the records)")
    parser.add_argument("--title", help="the file's title attribute")
    parser.add_argument("--review", metavar="FILE", help="the scientist's verdicts to carry (default: "
                        "findings-review.csv of WORKDIR, or beside the first FILE, where there is one)")
    parser.add_argument("--version", action="version", version=f"skyflag-netcdf {_memory_qc.version}")
    arguments = parser.parse_args(argv)
    directories = [p for p in arguments.paths if os.path.isdir(p)]
    if directories and len(arguments.paths) > 1:
        parser.error("give one working directory or record files, not both")
    return arguments


def _record_paths(paths):
    """The record files to read, and the folder they are taken from."""
    from .run.echo_log import read_settings
    from .run.outputs import outputs_in, this_run

    for path in paths:
        if not os.path.exists(path):
            raise _Refusal(FILE_PROBLEM, f"{path}: no such file or directory")
    if os.path.isdir(paths[0]):
        found, left_out = this_run(outputs_in(paths[0]), read_settings(paths[0]))
        for path, reason in left_out:
            COMMAND.say(f"left out {path}: {reason}")
        return found, paths[0]
    return list(dict.fromkeys(paths)), os.path.dirname(os.path.abspath(paths[0]))


def _record_files(paths):
    from .records import NotRecordFile, read_record_file

    files = []
    for path in paths:
        try:
            files.append(read_record_file(path))
        except NotRecordFile:
            continue  # skyflag.asc, say
        except OSError as error:
            raise _Refusal(FILE_PROBLEM, f"{path}: {error.strerror or error}") from None
    return files


def _settings(path):
    from .settings import ConfigurationError, Settings
    try:
        return Settings.read(path)
    except (OSError, ConfigurationError) as error:
        raise _Refusal(FILE_PROBLEM, str(error)) from None


def imported_elevation(path):
    """The station's elevation that skyflag-import noted in the configuration at path, or None."""
    try:
        with open(path, encoding="latin-1") as stream:
            found = IMPORTED_ELEVATION.search(stream.read())
    except OSError:
        return None
    return float(found.group(1)) if found else None


def _verdicts(review, folder):
    from .findings.review import REVIEW_FILE, ReviewError, read_review
    path = review or os.path.join(folder, REVIEW_FILE)
    if review and not os.path.exists(review):
        raise _Refusal(FILE_PROBLEM, f"{review}: no such file")
    try:
        return read_review(path)
    except OSError as error:
        raise _Refusal(FILE_PROBLEM, f"{path}: {error.strerror or error}") from None
    except ReviewError as error:
        raise _Refusal(FILE_PROBLEM, str(error)) from None


def convert(paths, output, config=None, altitude=None, title=None, station=None, review=None):
    """Writes the records of a run's working directory, or of record files, as a netCDF file, with the verdicts of
    the review file (default: findings-review.csv beside them, where there is one); raises _Refusal. Returns the
    number of records written."""
    from . import _memory_qc
    from .atomic_write import atomic_write
    from .run.table import RunRecords

    record_paths, folder = _record_paths(paths)
    config = config or os.path.join(folder, "skyflag.cnf")
    settings = _settings(config)
    verdicts = _verdicts(review, folder)
    files = _record_files(record_paths)
    records = RunRecords(files) if files else None
    if not records:
        where = ", ".join(paths)
        raise _Refusal(NOTHING_TO_CONVERT, f"{where}: no records in skyflag.all or in per-file outputs *.q*")
    if records.left_out:
        COMMAND.say(f"left out {records.left_out} records whose date or time cannot be read or names no calendar "
                    "day")
    now = datetime.datetime.now(datetime.timezone.utc)
    history = (f"{now:%Y-%m-%dT%H:%M:%SZ} skyflag-netcdf {_memory_qc.version}: the records of the skyflag run in "
               f"{os.path.abspath(folder)}")
    altitude = altitude if altitude is not None else imported_elevation(config)
    station = station or os.path.basename(os.path.abspath(folder))
    try:
        with atomic_write(output) as staged:
            written = _write(staged, records, files, settings, altitude, station, title, history, now, verdicts)
    except (OSError, RuntimeError) as error:
        raise _Refusal(FILE_PROBLEM, f"{output}: {error}") from None
    if written.repeated:
        COMMAND.say(f"left out {written.repeated} records at a time already written (the first in date and time "
                    "order kept)")
    return written.count


class _Written:
    """What has been written: records, records left out as repeats, the first and last minute, the steps between
    times with their counts."""

    def __init__(self):
        self.count, self.repeated, self.first, self.last, self.steps = 0, 0, None, None, {}


def _write(path, records, files, settings, altitude, station, title, history, now, verdicts):
    """Writes the records into the netCDF file at path, a month at a time, with a variable per verdict of the
    review."""
    import netCDF4
    import numpy as np

    from . import _memory_qc
    from .netcdf import COMPRESSION, COORDINATES, FILL, FLAG_FILL, TIME_ATTRIBUTES, TIME_UNITS, describe, \
        global_attributes, site_coordinates, variable_name
    from .findings.review import verdict_attributes, verdict_codes, verdict_names, verdict_quantity
    from .records import LONG_TITLES, SHORT_TITLES
    from .run.dates import clock_minutes

    files = [f for f in files if len(f)]
    titles = [t for t in (LONG_TITLES if any(f.variant == "long" for f in files) else SHORT_TITLES)
              if t not in ("Date", "Time")]
    extras = list(dict.fromkeys(t for f in files for t in f.extra_fields))
    offset = _memory_qc.record_clock_offset_minutes(settings.as_dict())
    written = _Written()
    with netCDF4.Dataset(path, "w", format="NETCDF4") as dataset:
        dataset.createDimension("time", None)
        time = dataset.createVariable("time", "i8", ("time",), chunksizes=(CHUNK,), chunk_cache=CHUNK_CACHE,
                                      **COMPRESSION)
        time.setncatts({**TIME_ATTRIBUTES, "units": TIME_UNITS, "calendar": "standard"})
        for name, (value, attributes) in site_coordinates(settings, altitude, station).items():
            if name == "station":
                coordinate = dataset.createVariable(name, str, ())
                coordinate[...] = np.array(value, dtype=object)
            else:
                coordinate = dataset.createVariable(name, "f8", (), fill_value=FILL if name == "alt" else False)
                coordinate.assignValue(FILL if np.isnan(value) else value)
            coordinate.setncatts(attributes)
        outputs = []
        for variable in describe(titles, extras):
            storage = _Storage.of(variable)
            out = dataset.createVariable(variable.name, storage.kind, ("time",), fill_value=storage.fill,
                                         chunksizes=(CHUNK,), chunk_cache=CHUNK_CACHE, **COMPRESSION)
            out.setncatts({**variable.attributes, **storage.attributes})
            out.set_auto_maskandscale(False)  # packed here, as the record lines give them
            outputs.append((variable.column, out, storage))
        for name in verdict_names(verdicts, titles):
            out = dataset.createVariable(name, "i1", ("time",), fill_value=FLAG_FILL,
                                         chunksizes=(CHUNK,), chunk_cache=CHUNK_CACHE, **COMPRESSION)
            out.setncatts({**verdict_attributes(name), "coordinates": COORDINATES})
            quantity = verdict_quantity(name)
            if quantity:
                named = dataset.variables[variable_name(quantity)]
                named.setncattr("ancillary_variables", " ".join(
                    filter(None, [getattr(named, "ancillary_variables", ""), name])))
        for low, high in records.months():
            month = records.table(low, high)
            minutes = clock_minutes(month["Date"], month["Time"]) - offset
            written.repeated += month.repeated
            kept = _rising(minutes, written)
            if not len(kept):
                continue
            month = month.select(kept)
            month.load(titles)
            columns = {**{t: month[t] for t in titles}, **month.extras}
            at = slice(written.count, written.count + len(kept))
            time[at] = minutes[kept]
            for column, out, storage in outputs:
                out[at] = storage.stored(columns[column])
            for name, codes in verdict_codes(verdicts, minutes[kept], titles).items():
                dataset.variables[name][at] = codes
            written.count += len(kept)
        dataset.setncatts(global_attributes(
            settings, title=title, history=history, altitude=altitude,
            first=_moment(written.first), last=_moment(written.last),
            step=max(written.steps, key=written.steps.get) if written.steps else None, now=now))
    return written


class _Storage:
    """How a Variable's values are kept: flags as bytes; a value of a record line as a whole number of its last
    decimal (32 bits where its field's width allows no more, else 64) with scale_factor 10^-decimals; any other
    as a double. Missing values (NaN) are the fill value: -128 for a flag, the program's -9999.0 (packed as
    -9999 times 10^decimals) for a value."""

    def __init__(self, kind, fill, decimals=None):
        self.kind, self.fill, self.decimals = kind, fill, decimals
        self.attributes = {} if decimals is None else {"scale_factor": 10.0 ** -decimals}

    @staticmethod
    def of(variable):
        from .netcdf import FILL, FLAG_FILL
        if variable.is_flag:
            return _Storage("i1", FLAG_FILL)
        if variable.decimals is None:
            return _Storage("f8", FILL)
        return _Storage("i4" if variable.width <= 10 else "i8", round(FILL * 10**variable.decimals),
                        variable.decimals)

    def stored(self, values):
        """Values as read from the record files (their missing markers NaN) as kept in the file."""
        import numpy as np
        values = np.asarray(values, dtype=float)
        missing = np.isnan(values)
        if self.kind == "i1":
            return np.where(missing, self.fill, values).astype(np.int8)
        if self.decimals is None:
            return np.where(missing, self.fill, values)
        return np.where(missing, self.fill, np.rint(np.where(missing, 0, values) * 10.0**self.decimals)) \
            .astype(np.int32 if self.kind == "i4" else np.int64)


def _rising(minutes, written):
    """Positions of the records to write, in time order: each minute once (the first in date and time order) and
    after the last one written; counts the others in written.repeated and notes the steps between times."""
    import numpy as np
    order = np.argsort(minutes, kind="stable")
    ordered = minutes[order]
    fresh = np.ones(len(order), dtype=bool)
    fresh[1:] = ordered[1:] != ordered[:-1]
    if written.last is not None:
        fresh &= ordered > written.last
    kept = order[fresh]
    written.repeated += len(order) - len(kept)
    if len(kept):
        times = minutes[kept]
        before = [] if written.last is None else [written.last]
        steps, counts = np.unique(np.diff(np.concatenate((before, times))), return_counts=True)
        for step, count in zip(steps.tolist(), counts.tolist()):
            written.steps[step] = written.steps.get(step, 0) + count
        if written.first is None:
            written.first = int(times[0])
        written.last = int(times[-1])
    return kept


def _moment(minutes):
    import numpy as np
    return None if minutes is None else np.datetime64(int(minutes), "m")


def main(argv=None):
    return COMMAND.run(_main, argv)


def _main(argv):
    arguments = _arguments(argv)
    COMMAND.require("numpy", "pandas", "xarray", "netCDF4")  # before anything is read
    first = arguments.paths[0]
    output = arguments.output or os.path.join(first if os.path.isdir(first) else os.path.dirname(first) or ".",
                                              "skyflag.nc")
    try:
        count = convert(arguments.paths, output, arguments.config, arguments.altitude, arguments.title,
                        arguments.station, arguments.review)
    except _Refusal as refusal:
        return COMMAND.fail(str(refusal), refusal.status)
    print(f"skyflag-netcdf: {count} records written to {output}")
    return OK
