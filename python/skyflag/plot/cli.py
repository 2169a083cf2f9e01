"""Command line of skyflag-plot: the QC report of a skyflag run, or of many runs with an index of the stations."""

import argparse
import os

from ..command import INTERRUPTED, MISSING_MODULE, Command

# Exit statuses.
OK, BAD_ARGUMENTS, UNREADABLE, NOTHING_TO_PLOT, FIGURE_FAILED = 0, 2, 3, 4, 5
MISSING_PACKAGE = MISSING_MODULE
COMMAND = Command("skyflag-plot", BAD_ARGUMENTS)
STATUS_WORDS = {MISSING_PACKAGE: "a Python package is missing", BAD_ARGUMENTS: "bad arguments",
                UNREADABLE: "outputs missing or unreadable", NOTHING_TO_PLOT: "no records to plot",
                FIGURE_FAILED: "a figure could not be drawn", INTERRUPTED: "interrupted"}

DESCRIPTION = """\
Draw the QC report of a skyflag run: an index page with carpet plots of the whole run (one row per day, one
column per minute) of GSW, DIF, DIR, LWdn, LWup and of each record's worst flag, the daily flag rates per test
month by month, a page per month with a small panel per day, a page per chosen day, the ratio tests against the
zenith angle and the flag counts of skyflag.asc. A day page holds the day's full plots (PNG, for printing) and an
interactive chart (dygraphs, copied into the report): each quantity a series to show or hide, the limits dashed,
flagged minutes in their worst flag's colour, values under the mouse; drag to zoom, double-click to reset.

  skyflag-plot [options] [FILE...]   the outputs in the current directory (skyflag.all, *.q*, skyflag.asc), or
                                     the given output files; the report goes to OUT (default: plots)
  skyflag-plot [options] DIR         the outputs of the working directory DIR; the report goes to DIR/plots
                                     (or OUT)
  skyflag-plot [options] DIR DIR...  each station's report into its DIR/plots, and an index of the stations,
                                     a row per station with its flag rates, in OUT/index.html (default: plots)
  skyflag-plot --index-only [-o OUT] DIR...
                                     only the index of the stations, linking to reports drawn before; a
                                     station without DIR/plots/index.html has a row without a link
"""

EPILOG = """\
exit status:
  0  the report (or index) was written
  1  a Python package is missing (matplotlib, NumPy, pandas, tqdm)
  2  bad arguments
  3  a file or directory is missing or cannot be read, or the report cannot be written
  4  nothing to plot: no skyflag output files, or no records and no summary rows in them
  5  a figure could not be drawn (the error is shown; the other figures and the pages are written)
  130  interrupted (Ctrl-C)
With several directories, the status is the highest of any station's; the index is written in any case.

examples:
  skyflag-plot                           report of the run in the current directory, into plots/
  skyflag-plot --days 20160105,20160301-20160307 station1
  skyflag-plot -o all-stations stations/*/
"""


def _days(text):
    from .selection import parse_days
    try:
        return parse_days(text)
    except ValueError as error:
        raise argparse.ArgumentTypeError(str(error)) from None


def _jobs(text):
    if not text.isdigit() or int(text) < 1:
        raise argparse.ArgumentTypeError(f"{text!r} is not a whole number of at least 1")
    return int(text)


def _arguments(argv):
    from .selection import DaySelection
    parser = COMMAND.parser(description=DESCRIPTION, epilog=EPILOG)
    parser.add_argument("paths", nargs="*", metavar="FILE|DIR",
                        help="output files of a run (record files, skyflag.asc), or working directories")
    parser.add_argument("-o", "--output", metavar="OUT",
                        help="folder of the report (default: plots, or DIR/plots for one DIR), or of the index of "
                             "the stations with several DIRs (default: plots)")
    parser.add_argument("--days", type=_days, default=DaySelection("default"), metavar="all|flagged|none|DATES",
                        help="the days drawn in full: all, the days with flagged records, none, or dates yyyymmdd "
                             "and ranges yyyymmdd-yyyymmdd separated by commas (default: the days of the top "
                             "findings, then those with the most flagged records, at most 31)")
    parser.add_argument("--time", choices=("solar", "utc"), default="solar",
                        help="time axis of the whole report, and with it its days (carpets, month pages, daily flag "
                             "rates, day pages and --days): solar, the local mean solar time of the site (UTC + "
                             "longitude / 15 h, from the run's echo log SkyFlag.cnfread), with the Time column's "
                             "hours beside it; utc, the Time column as written (default: solar)")
    parser.add_argument("--index-only", action="store_true",
                        help="write only the index of the stations given as DIRs, linking to their reports")
    parser.add_argument("-j", "--jobs", type=_jobs, metavar="N",
                        help="draw on N processes (default: one per core)")
    parser.add_argument("-q", "--quiet", action="store_true",
                        help="no progress bar and no closing lines (errors are still shown); the progress bar is "
                             "shown only when standard error is a terminal")
    return parser, parser.parse_args(argv)


def _reason(error):
    """A file error as "file: what went wrong"."""
    if isinstance(error, OSError) and error.filename:
        return f"{error.filename}: {error.strerror or error}"
    return str(error)


_fail = COMMAND.fail


def main(argv=None):
    return COMMAND.run(_main, argv)


def _main(argv):
    parser, arguments = _arguments(argv)
    COMMAND.require("matplotlib", "numpy", "pandas", "tqdm")  # before anything draws
    paths = arguments.paths
    for path in paths:
        if not os.path.exists(path):
            return _fail(f"{path}: no such file or directory", UNREADABLE)
    directories = [p for p in paths if os.path.isdir(p)]
    if directories and len(directories) != len(paths):
        parser.error("give either output files or working directories, not both")
    if arguments.index_only and not directories:
        parser.error("--index-only needs the working directories of the stations")
    from .parallel import core_count
    from .progress import Bars
    from ..run.outputs import expand, outputs_in
    from .stations import station, write_station_index
    workers = arguments.jobs or core_count()
    if arguments.index_only or len(directories) > 1:
        statuses, problems = [], {}
        if not arguments.index_only:
            for directory in directories:
                status = _report(outputs_in(directory), os.path.join(directory, "plots"), directory, True,
                                 arguments, workers,
                                 Bars(arguments.quiet, f"{os.path.basename(os.path.abspath(directory))}: "))
                statuses.append(status)
                problems[directory] = "" if status == OK else f"report failed: {STATUS_WORDS[status]} (exit {status})"
        index_folder = arguments.output or "plots"
        try:
            index = write_station_index(index_folder, [station(d, index_folder, problems.get(d, ""))
                                                       for d in directories])
        except OSError as error:
            return _fail(_reason(error), UNREADABLE)
        if not arguments.quiet:
            print(f"Index of {len(directories)} stations: {os.path.abspath(index)}")
        return max(statuses, default=OK)
    if directories:
        folder = arguments.output or os.path.join(directories[0], "plots")
        return _report(outputs_in(directories[0]), folder, directories[0], True, arguments, workers,
                       Bars(arguments.quiet))
    sources = expand(paths) if paths else outputs_in(".")
    place = os.path.dirname(os.path.abspath(paths[0])) if paths else "."
    return _report(sources, arguments.output or "plots", place, not paths, arguments, workers, Bars(arguments.quiet))


def _time_axis(settings, choice):
    """The TimeAxis asked for; UTC (the Time column) when the site's longitude is unknown, saying so."""
    from .time_axis import solar_axis, utc_axis, zone_hours
    times_are_utc = settings is None or settings.number("ip5", 1) == 1
    column = "UTC" if times_are_utc else "local standard time"
    longitude = settings.number("xlong") if settings else None
    if choice == "utc":
        return utc_axis(column, zone_hours(longitude) if longitude is not None and not times_are_utc else 0.0)
    if longitude is None:
        COMMAND.say("no longitude (xlong) in an echo log SkyFlag.cnfread beside the outputs: the time axis is the "
                    "Time column's")
        return utc_axis(column)
    return solar_axis(longitude, times_are_utc)


def _report(paths, folder, place, whole_run, arguments, workers, bars):
    """Draws the report of the output files at paths into folder; place names the station and holds its echo log.
    whole_run: the paths are every output found in place, of which only the last run's are read. Returns the
    status."""
    from ..run.echo_log import read_settings
    from .plots import draw_report
    from ..records import UnevenLines
    from ..run.outputs import load, this_run
    where = os.path.abspath(place)
    settings = read_settings(place)
    left_out = []
    if whole_run:
        paths, left_out = this_run(paths, settings)
        for path, reason in left_out:
            COMMAND.say(f"left out {path}: {reason}")
    if not paths:
        return _fail(f"no skyflag output files in {where} (looked for skyflag.all, *.q*, skyflag.asc)",
                     NOTHING_TO_PLOT)
    with bars.bytes("opening", sum(os.path.getsize(p) for p in paths)) as opened:
        outputs = load(paths, opened)
    for path, reason in outputs.skipped:
        COMMAND.say(f"skipped {path}: {reason}")
    if outputs.records is not None and outputs.records.left_out:
        COMMAND.say(f"left out {outputs.records.left_out} records whose date or time cannot be read or names no "
                    "calendar day")
    if outputs.unreadable:
        for path, reason in outputs.unreadable:
            COMMAND.say(f"cannot read {path}: {reason}")
        return UNREADABLE
    if not outputs.records and not any(len(s) for s in outputs.summaries):
        return _fail(f"no records to plot in {', '.join(paths)}", NOTHING_TO_PLOT)
    from .run_findings import Findings
    findings = Findings(place if whole_run else outputs.record_paths, workers) if outputs.records else None
    try:
        index, run, failures = draw_report(outputs, folder, os.path.basename(where), arguments.days,
                                           _time_axis(settings, arguments.time), workers, bars, left_out, findings)
    except (OSError, UnevenLines) as error:
        return _fail(_reason(error), UNREADABLE)
    if run and run.findings is None:
        COMMAND.say(f"no findings in the report: {run.findings_missing}")
    for date in run.chosen.unknown if run else ():
        COMMAND.say(f"no records on {date}, asked for with --days")
    for task, error in failures:
        COMMAND.say(f"could not draw {task}:\n{error}")
    if not arguments.quiet:
        print(f"Plots of {run.records if run else 0} records in {os.path.abspath(folder)}")
        print(f"Open {os.path.abspath(index)}")
    return FIGURE_FAILED if failures else OK
