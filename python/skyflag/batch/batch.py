"""A batch: skyflag run in many working directories through GNU parallel, or the results of runs made elsewhere
gathered, then network.csv, failed.txt and, on request, the plots."""

import math
import subprocess
from dataclasses import dataclass
from pathlib import Path

from . import plots
from .engine import Engine
from .outcome import LOG, from_log
from .report import FAILED, NETWORK, write_reports

DIRECTORIES = "skyflag-batch.directories"  # the working directories of the batch, one per line
PLOTS_WANTED = "skyflag-batch.plots"  # present when the batch was started with --plots, so that --resume draws too
JOBLOG = "skyflag-batch.joblog"
JOB_SCRIPT = Path(__file__).with_name("job.sh")
JOB_NAME = "skyflag-batch-job"
JOBS_PER_SLOT = 3  # directories go to the jobs in groups: few enough jobs to keep GNU parallel's cost per job
#                    small, enough to even out directories of different lengths


@dataclass(frozen=True)
class Batch:
    directories: list  # absolute paths
    folder: Path  # where the job log, network.csv and failed.txt go
    engine: Engine
    skyflag: str  # the skyflag to run, as the hosts find it
    plot_tool: str | None  # skyflag-plot, when plots are wanted


def job_command(skyflag, *directories):
    """sh running the job script (without its comments, so the job log stays readable) in the directories;
    GNU parallel puts the directories of each job after these words."""
    code = [line for line in JOB_SCRIPT.read_text().splitlines() if line.strip() and not line.startswith("#")]
    return ["sh", "-c", "\n".join(code), JOB_NAME, skyflag, *directories]


def saved_directories(folder):
    """The directories of the batch last started with this summary folder, or None."""
    try:
        return [Path(line) for line in (folder / DIRECTORIES).read_text().splitlines()]
    except FileNotFoundError:
        return None


def plots_wanted(folder):
    """Whether the batch last started with this summary folder was started with --plots."""
    return (folder / PLOTS_WANTED).is_file()


def run(batch, resume):
    """Runs skyflag in every directory; with `resume`, only in those whose skyflag.log does not end with exit
    status 0. A new batch first removes the logs of earlier runs, so that every status read afterwards is its own."""
    if resume:
        pending = [directory for directory in batch.directories if not from_log(directory).succeeded]
    else:
        (batch.folder / DIRECTORIES).write_text("".join(f"{directory}\n" for directory in batch.directories))
        if batch.plot_tool is not None:
            (batch.folder / PLOTS_WANTED).write_text("")
        else:
            (batch.folder / PLOTS_WANTED).unlink(missing_ok=True)
        for directory in batch.directories:
            (directory / LOG).unlink(missing_ok=True)
        pending = batch.directories
    interrupted = None
    if pending:
        per_job = math.ceil(len(pending) / (JOBS_PER_SLOT * batch.engine.slots()))
        _, interrupted = batch.engine.run(job_command(batch.skyflag), pending, batch.folder / JOBLOG,
                                          append=resume, per_job=per_job)
    return _finish(batch, interrupted)


def gather(batch):
    """The results of runs made elsewhere (tasks of a cluster job array), from each directory's skyflag.log."""
    return _finish(batch, None)


def run_task(directory, skyflag):
    """One directory, here and without GNU parallel, exactly as a job of a batch runs it; returns the exit status of
    the run (that of the job when the run left no status: its skyflag.log could not be written)."""
    job = subprocess.run(job_command(skyflag, str(directory)))
    status = from_log(directory).status
    return job.returncode if status is None else status


def _finish(batch, interrupted):
    outcomes = {directory: from_log(directory) for directory in batch.directories}
    plot_failures = []
    plots_interrupted = False
    if batch.plot_tool is not None and interrupted is None:
        plot_failures, interrupted = plots.draw(batch.engine, batch.plot_tool, outcomes, batch.folder)
        plots_interrupted = interrupted is not None
    failures = write_reports(batch.folder, outcomes, plot_failures)
    succeeded = sum(outcome.succeeded for outcome in outcomes.values())
    print(f"skyflag-batch: {succeeded} of {len(outcomes)} directories ended with 0; "
          f"results in {batch.folder / NETWORK}" +
          (f"; {len(failures)} failures listed in {batch.folder / FAILED}" if failures else "") +
          (f"; interrupted while drawing the plots: {plots.drawn(outcomes)} of {succeeded} directories have theirs "
           "(--resume draws the rest)" if plots_interrupted else ""))
    if interrupted is not None:
        return 128 + interrupted
    return 1 if failures else 0
