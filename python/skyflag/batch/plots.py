"""The QC plots of a batch: skyflag-plot per working directory through GNU parallel, then one index page of all
stations linking to their plots.

A directory is drawn when its run ended with 0 and its plots are missing or older than its skyflag.log, so a
resumed batch draws exactly the directories it ran again.
"""

import subprocess
import sys
from collections import defaultdict

from .outcome import LOG, from_lines
from .report import Failure

# The plot tool's messages, then its exit status, on standard output, where GNU parallel tags them with the job.
# GNU parallel already gives each job a core, so each plot draws on one.
PLOT_JOB = ("sh", "-c", '"$1" --quiet -j 1 "$2" 2>&1; echo "---- exit status $? ----"', "skyflag-plot-job")
PLOTS = "plots"
JOBLOG = "skyflag-batch-plots.joblog"


def is_drawn(directory):
    index = directory / PLOTS / "index.html"
    try:
        return index.stat().st_mtime >= (directory / LOG).stat().st_mtime
    except OSError:
        return False


def drawn(outcomes):
    """How many of the directories whose run succeeded have their plots."""
    return sum(is_drawn(directory) for directory, outcome in outcomes.items() if outcome.succeeded)


def draw(engine, tool, outcomes, folder):
    """Draws the plots of every directory whose run succeeded, then the index of all directories into
    folder/plots/ (a directory without plots has a row without a link); returns the failures and the signal number
    when the batch was interrupted (else None)."""
    succeeded = [directory for directory, outcome in outcomes.items() if outcome.succeeded]
    pending = [directory for directory in succeeded if not is_drawn(directory)]
    failures, interrupted = [], None
    if pending:
        failures, interrupted = _draw_each(engine, tool, pending, folder)
    if interrupted is None:
        failures += _draw_index(tool, list(outcomes), folder / PLOTS)
    return failures, interrupted


def _draw_each(engine, tool, directories, folder):
    output, interrupted = engine.run([*PLOT_JOB, tool], directories, folder / JOBLOG, tag=True)
    lines = defaultdict(list)
    for line in output.splitlines():
        number, _, text = line.partition("\t")
        if number.isdigit():
            lines[int(number)].append(text)
    failures = []
    for number, directory in enumerate(directories, start=1):
        outcome = from_lines(lines[number])
        for text in lines[number][:-1] if outcome.status is not None else lines[number]:
            print(f"skyflag-plot: {directory}: {text}", file=sys.stderr)
        # A plot job stopped by the interruption did not fail: the resumed batch draws it.
        if not outcome.succeeded and not (interrupted is not None and outcome.status is None):
            failures.append(Failure(str(directory), f"plots {outcome.what}",
                                    outcome.message if outcome.status is not None else ""))
    return failures, interrupted


def _draw_index(tool, directories, folder):
    index = subprocess.run([tool, "--index-only", "-o", str(folder), *map(str, directories)],
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace")
    if index.returncode == 0:
        return []
    sys.stderr.write(index.stderr)
    outcome = from_lines([*index.stderr.splitlines(), f"---- exit status {index.returncode} ----"])
    return [Failure(str(folder), f"plot index {outcome.what}", outcome.message)]
