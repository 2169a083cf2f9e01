"""Command line of skyflag-fit: the configurable limits fitted to a station's own record by evidence."""

import os
import sys

from ..command import Command

# Exit statuses; 3 to 5 are those of the input errors (workdirs), 1 that of a missing Python module.
OK, BAD_ARGUMENTS, UNREADABLE, NO_RECORDS, MIXED = 0, 2, 3, 4, 5
COMMAND = Command("skyflag-fit", BAD_ARGUMENTS)

DEFAULT_OUTPUT = "skyflag-fitted.cnf"

DESCRIPTION = """\
Fit the configurable limits of the configuration (rows 1 to 19 of the limit table) to a station's own record, by
evidence that a record is wrong: read the long records of its finished runs and the configuration they ran with,
call each record good or suspect by what the rest of the record says (closure of the shortwave components, the
other comparison tests, humidity, the sky state), tighten a limit only where it separates suspect records on
enough days from good ones, never tighter than the instrument's uncertainty allows, and only where it holds out of
sample; write the configuration with the fitted values and a fit page that shows the evidence.

  skyflag-fit [--regime-limits DIR] [-o NEW_CNF] WORKDIR...

The working directories (one or more runs of the same site with the same settings, e.g. one per month or per year;
several years are pooled) hold skyflag.cnf and the long records of the run: skyflag.all written with aflg 2, or
per-file outputs with dyflg 2. The new configuration goes to NEW_CNF (default: WORKDIR/skyflag-fitted.cnf of the
first WORKDIR), the fit page to WORKDIR/plots/fit/index.html of the first WORKDIR.
"""

EPILOG = """\
exit status:
  0  the configuration and the fit page were written
  1  a Python package is missing (matplotlib, NumPy, pandas)
  2  bad arguments
  3  a file or directory is missing or cannot be read, or the results cannot be written or drawn
  4  no records, or short records only (the fit needs the long ones)
  5  the working directories are of different sites or ran with different settings
  130  interrupted (Ctrl-C)
Nothing is written unless the status is 0.
"""


def _arguments(argv):
    parser = COMMAND.parser(description=DESCRIPTION, epilog=EPILOG)
    parser.add_argument("workdirs", nargs="+", metavar="WORKDIR", help="working directories of finished runs")
    parser.add_argument("-o", "--output", metavar="NEW_CNF",
                        help=f"the new configuration (default: WORKDIR/{DEFAULT_OUTPUT} of the first WORKDIR)")
    parser.add_argument("--regime-limits", metavar="DIR",
                        help="folder of the published climate-regime limits to compare with (cluster.csv and "
                             "cluster_parameter.csv; default: shared/anchors/climate-regime-limits beside the "
                             "source tree, when there)")
    return parser.parse_args(argv)


_fail = COMMAND.fail


def main(argv=None):
    return COMMAND.run(_main, argv)


def _main(argv):
    arguments = _arguments(argv)
    COMMAND.require("matplotlib", "numpy", "pandas")  # before anything is read
    for directory in arguments.workdirs + ([arguments.regime_limits] if arguments.regime_limits else []):
        if not os.path.isdir(directory):
            return _fail(f"{directory}: no such directory", UNREADABLE)
    from .page import DrawingFailed
    from .regimes import RegimeFileError, default_folder
    from .report import fit_runs, summary_lines
    from .workdirs import InputError
    output = arguments.output or os.path.join(arguments.workdirs[0], DEFAULT_OUTPUT)
    if not os.path.isdir(os.path.dirname(os.path.abspath(output))):
        return _fail(f"{output}: its folder does not exist", UNREADABLE)
    page = os.path.join(arguments.workdirs[0], "plots", "fit")
    try:
        fits = fit_runs(arguments.workdirs, output, page, arguments.regime_limits or default_folder())
    except InputError as error:
        return _fail(str(error), error.status)
    except RegimeFileError as error:
        return _fail(str(error), UNREADABLE)
    except OSError as error:
        return _fail(f"{error.filename or ''}: {error.strerror or error}", UNREADABLE)
    except DrawingFailed as error:
        return _fail(f"{error}; the new configuration is not written", UNREADABLE)
    _print([*summary_lines(fits), f"New configuration: {os.path.abspath(output)}",
            f"Fit page: {os.path.abspath(os.path.join(page, 'index.html'))}"])
    return OK


def _print(lines):
    """The table on standard output; a reader that stops early (| head) leaves the files written all the same."""
    try:
        for line in lines:
            print(line)
        sys.stdout.flush()
    except BrokenPipeError:
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())  # so that the exit's flush does not fail
