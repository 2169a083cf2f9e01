"""Command line of skyflag-fit: the configurable limits fitted to a station's own record."""

import argparse
import os

from ..command import Command

# Exit statuses; 3 to 5 are those of the input errors (workdirs), 1 that of a missing Python module.
OK, BAD_ARGUMENTS, UNREADABLE, NO_RECORDS, MIXED = 0, 2, 3, 4, 5
COMMAND = Command("skyflag-fit", BAD_ARGUMENTS)

DEFAULT_SHARE = 0.999
DEFAULT_OUTPUT = "skyflag-fitted.cnf"

DESCRIPTION = """\
Fit the configurable limits of the configuration (rows 1 to 19 of the limit table) to a station's own record:
read the long records of its finished runs and the configuration they ran with, set each limit so that the share
Q of the records that enter its fit lies inside it, check every fit on the days it was not fitted on, and write
the configuration with the fitted values and a fit page with a picture per limit.

  skyflag-fit [--share Q] [-o NEW_CNF] WORKDIR...

The working directories (one or more runs of the same site with the same settings, e.g. one per month) hold
skyflag.cnf and the long records of the run: skyflag.all written with aflg 2, or per-file outputs with dyflg 2.
The new configuration goes to NEW_CNF (default: WORKDIR/skyflag-fitted.cnf of the first WORKDIR), the fit page
to WORKDIR/plots/fit/index.html of the first WORKDIR.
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


def _share(text):
    try:
        value = float(text)
    except ValueError:
        value = None
    if value is None or not 0.5 <= value < 1.0:
        raise argparse.ArgumentTypeError(f"{text!r} is not a share from 0.5 up to (not including) 1")
    return value


def _arguments(argv):
    parser = COMMAND.parser(description=DESCRIPTION, epilog=EPILOG)
    parser.add_argument("workdirs", nargs="+", metavar="WORKDIR", help="working directories of finished runs")
    parser.add_argument("--share", type=_share, default=DEFAULT_SHARE, metavar="Q",
                        help=f"share of the records inside each fitted limit (default {DEFAULT_SHARE})")
    parser.add_argument("-o", "--output", metavar="NEW_CNF",
                        help=f"the new configuration (default: WORKDIR/{DEFAULT_OUTPUT} of the first WORKDIR)")
    return parser.parse_args(argv)


_fail = COMMAND.fail


def main(argv=None):
    return COMMAND.run(_main, argv)


def _main(argv):
    arguments = _arguments(argv)
    COMMAND.require("matplotlib", "numpy", "pandas")  # before anything is read
    for directory in arguments.workdirs:
        if not os.path.isdir(directory):
            return _fail(f"{directory}: no such directory", UNREADABLE)
    from .page import DrawingFailed
    from .report import fit_runs
    from .workdirs import InputError
    output = arguments.output or os.path.join(arguments.workdirs[0], DEFAULT_OUTPUT)
    if not os.path.isdir(os.path.dirname(os.path.abspath(output))):
        return _fail(f"{output}: its folder does not exist", UNREADABLE)
    page = os.path.join(arguments.workdirs[0], "plots", "fit")
    try:
        fits = fit_runs(arguments.workdirs, arguments.share, output, page)
    except InputError as error:
        return _fail(str(error), error.status)
    except OSError as error:
        return _fail(f"{error.filename or ''}: {error.strerror or error}", UNREADABLE)
    except DrawingFailed as error:
        return _fail(f"{error}; the new configuration is not written", UNREADABLE)
    from .report import summary_lines
    for line in summary_lines(fits, arguments.share):
        print(line)
    print(f"New configuration: {os.path.abspath(output)}")
    print(f"Fit page: {os.path.abspath(os.path.join(page, 'index.html'))}")
    return OK
