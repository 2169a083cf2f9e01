"""Command line of skyflag-findings: the findings of a finished run into findings.csv, and a short summary."""

import os

from ..command import Command

OK, BAD_ARGUMENTS, FILE_PROBLEM, NOTHING_TO_READ = 0, 2, 3, 4
COMMAND = Command("skyflag-findings", BAD_ARGUMENTS)
TOP = 10

DESCRIPTION = """\
Turns the flags of a finished skyflag run into findings: the runs of minutes in which one test fails (short gaps
bridged), the patterns over days (a clock that is off, a component that drifts, an obstacle in the sun's path) and
the outages, each with its most likely cause and the evidence that chose it, ranked by severity. Writes them to
findings.csv, one row per finding, and a summary on the console.

  skyflag-findings [options] WORKDIR   the records the last run in WORKDIR wrote (skyflag.all and its per-file
                                       outputs *.q*, short or long), the site from WORKDIR/skyflag.cnf, the
                                       verdicts of WORKDIR/findings-review.csv; to WORKDIR/findings.csv
  skyflag-findings [options] FILE...   the records of these record files, the site from --config (default:
                                       skyflag.cnf beside the first file); to findings.csv beside the first file
"""

EPILOG = """\
exit status:
  0  findings.csv was written (also when it holds no finding)
  1  a Python package is missing (NumPy, pandas)
  2  bad arguments
  3  a file is missing or cannot be read (skyflag.cnf, an output, the review file), or findings.csv cannot be
     written
  4  nothing to read: no record file, or no records in them
  130  interrupted (Ctrl-C)
"""


def _arguments(argv):
    from .. import _memory_qc
    parser = COMMAND.parser(description=DESCRIPTION, epilog=EPILOG)
    parser.add_argument("paths", nargs="+", metavar="WORKDIR|FILE", help="the working directory of the run, or "
                        "record files of it")
    parser.add_argument("-o", "--output", metavar="FILE", help="the file to write (default: findings.csv in "
                        "WORKDIR, or beside the first FILE)")
    parser.add_argument("--config", metavar="CNF", help="the run's configuration (default: skyflag.cnf of WORKDIR, "
                        "or beside the first FILE)")
    parser.add_argument("--review", metavar="FILE", help="the review file whose verdicts the findings keep "
                        "(default: findings-review.csv of WORKDIR, or beside the first FILE)")
    parser.add_argument("--top", type=int, default=TOP, metavar="N",
                        help=f"the findings the summary lists (default {TOP})")
    parser.add_argument("-q", "--quiet", action="store_true", help="no summary on the console")
    parser.add_argument("--version", action="version", version=f"skyflag-findings {_memory_qc.version}")
    arguments = parser.parse_args(argv)
    if arguments.top < 0:
        parser.error(f"--top {arguments.top}: not a number of findings")
    if len(arguments.paths) > 1 and any(os.path.isdir(p) for p in arguments.paths):
        parser.error("give one working directory or record files, not both")
    return arguments


def main(argv=None):
    return COMMAND.run(_main, argv)


def _main(argv):
    arguments = _arguments(argv)
    COMMAND.require("numpy", "pandas")  # before anything is read
    from . import of_run
    from .review import ReviewError
    from .run_input import RunInputError
    from .table import FINDINGS_FILE, write_csv
    first = arguments.paths[0]
    folder = first if os.path.isdir(first) else os.path.dirname(os.path.abspath(first))
    output = arguments.output or os.path.join(folder, FINDINGS_FILE)
    try:
        table = of_run(arguments.paths, arguments.config, arguments.review)
    except RunInputError as error:
        return COMMAND.fail(str(error), NOTHING_TO_READ if error.nothing else FILE_PROBLEM)
    except ReviewError as error:
        return COMMAND.fail(str(error), FILE_PROBLEM)
    try:
        write_csv(table, output)
    except OSError as error:
        return COMMAND.fail(f"{output}: {error.strerror or error}", FILE_PROBLEM)
    if not arguments.quiet:
        print(summary(table, output, arguments.top))
    return OK


def summary(table, output, top):
    """The console's summary: how many findings of each cause, then the first top of them."""
    lines = [f"skyflag-findings: {len(table)} finding{'s' if len(table) != 1 else ''} written to {output}"]
    if len(table):
        counts = table["cause"].value_counts()
        lines.append("  by cause: " + ", ".join(f"{cause} {count}" for cause, count in counts.items()))
        reviewed = int((table["verdict"] != "").sum())
        if reviewed:
            lines.append(f"  {reviewed} keep a verdict of the review file")
    for row in table.head(top).itertuples():
        span = f"{row.first:%Y-%m-%d %H:%M} to {row.last:%Y-%m-%d %H:%M} UTC"
        lines.append(f"  {row.severity}  {span}  {row.quantity}  {row.minutes} min, {row.sun}: {row.cause}"
                     + (f" ({row.verdict})" if row.verdict else ""))
    if len(table) > top > 0:
        lines.append(f"  ... and {len(table) - top} more in {os.path.basename(output)}")
    return "\n".join(lines)
