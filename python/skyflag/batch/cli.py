"""Command line of skyflag-batch: skyflag over many working directories through GNU parallel."""

import argparse
import os
import shutil
import sys
from pathlib import Path

from ..command import Command
from . import batch
from .engine import Engine, EngineMissing, check_engine

USAGE_ERROR = 64
COMMAND = Command("skyflag-batch", USAGE_ERROR)
ENGINE_MISSING = 69
FOLDER_ERROR = 2

DESCRIPTION = """\
Runs skyflag, with standard input closed, in each working directory through GNU parallel: on the local cores, or
on the hosts of an sshlogin file when the working directories lie on a file system those hosts share. Each
directory keeps the console output, standard error and exit status of its run in skyflag.log. SUMMARY_DIR receives
the job log, network.csv (the rows of every directory's skyflag.asc with the exit status of its run) and failed.txt
(each directory that did not end with 0, its status and the last line of its standard error)."""

EPILOG = """\
exit status: 0 every directory ended with 0; 1 some did not (the others still ran) or their plots failed, or a
Python package is missing; 2 SUMMARY_DIR cannot be written; 64 wrong arguments; 69 GNU parallel is missing; 128+N interrupted by signal N
(network.csv and failed.txt are written all the same; --resume finishes the batch, plots included when it was
started with --plots). A WORKDIR without skyflag.cnf is skipped with a message."""


def _count(text):
    if not text.isdigit() or int(text) < 1:
        raise argparse.ArgumentTypeError(f"not a whole number of at least 1: {text!r}")
    return int(text)


def _parser():
    parser = COMMAND.parser(description=DESCRIPTION, epilog=EPILOG)
    parser.add_argument("directories", nargs="*", metavar="WORKDIR", help="working directories of skyflag")
    parser.add_argument("-j", "--jobs", type=_count, metavar="N",
                        help="runs at once on each machine (default: one per CPU thread)")
    parser.add_argument("--hosts", metavar="FILE", help="GNU parallel sshlogin file of the hosts to run on")
    parser.add_argument("--ssh", metavar="COMMAND", help="the command that reaches the hosts (default: ssh)")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--resume", action="store_true",
                      help="run again only the directories of the last batch in SUMMARY_DIR whose run did not "
                           "end with 0 (WORKDIR may then be left out)")
    mode.add_argument("--summary-only", action="store_true",
                      help="run nothing: gather the results of runs made with --task (a cluster job array)")
    mode.add_argument("--task", action="store_true",
                      help="run the one WORKDIR here, without GNU parallel, as a job of a batch runs it")
    parser.add_argument("--plots", action="store_true",
                        help="draw each directory's plots with skyflag-plot and a many-station index in "
                             "SUMMARY_DIR/plots/")
    parser.add_argument("-o", "--output", metavar="SUMMARY_DIR", help="folder of the results (default: .)")
    parser.add_argument("--skyflag", metavar="PATH",
                        help="skyflag as the hosts find it (default: the skyflag beside skyflag-batch, else "
                             "build/skyflag of the source tree it is started from, else the one on the PATH)")
    parser.add_argument("--skyflag-plot", metavar="PATH",
                        help="skyflag-plot as the hosts find it (default: as for skyflag)")
    return parser


def _program(given, name, programs_folder):
    """The path of a program for the jobs: as given (absolute when it names a file), else the one beside
    skyflag-batch (installed, or skyflag-plot in the source tree), else the one the source tree's build folder
    holds (skyflag run from the source tree), else its bare name, looked up on the PATH of the host."""
    if given is not None:
        return os.path.abspath(given) if os.sep in given else given
    for folder in (programs_folder, os.path.join(programs_folder, os.pardir, "build")):
        candidate = os.path.normpath(os.path.join(folder, name))
        if os.access(candidate, os.X_OK) and os.path.isfile(candidate):
            return candidate
    return name


def _runs_here(program):
    return os.path.isfile(program) and os.access(program, os.X_OK) if os.sep in program else shutil.which(program)


def _working_directories(given, texts):
    """The directories to run skyflag in: those that hold a skyflag.cnf; each other one (the summary folder of a
    batch given again through a `*/`, say) is skipped with a message, so that no run litters it."""
    kept = []
    for directory, text in zip(given, texts):
        if (directory / "skyflag.cnf").is_file():
            kept.append(directory)
        else:
            print(f"skyflag-batch: skipped {text}: it holds no skyflag.cnf, so it is no working directory",
                  file=sys.stderr)
    return kept


def _directories(parser, arguments, folder):
    given = [Path(os.path.abspath(directory)) for directory in arguments.directories]
    for directory, text in zip(given, arguments.directories):
        if not directory.is_dir():
            parser.error(f"not a directory: {text}")
        if "\n" in str(directory):
            parser.error(f"a working directory name holding a line break is not supported: {text!r}")
    if len({os.path.realpath(directory) for directory in given}) < len(given):
        parser.error("a working directory is given twice")
    if not arguments.resume:
        if not given:
            parser.error("no working directory given")
        if not arguments.summary_only:  # gathering results runs nothing in them
            given = _working_directories(given, arguments.directories)
        if not given:
            parser.error("none of the directories given holds a skyflag.cnf")
        return given
    saved = batch.saved_directories(folder)
    if saved is None:
        parser.error(f"no batch to resume in {folder} (its {batch.DIRECTORIES} is missing)")
    if given and given != saved:
        parser.error(f"--resume needs the working directories of the batch it resumes, in the same order "
                     f"(listed in {folder / batch.DIRECTORIES}), or none")
    return saved


def _check_arguments(parser, arguments):
    if arguments.task:
        if len(arguments.directories) != 1 or arguments.jobs or arguments.hosts or arguments.plots \
                or arguments.output:
            parser.error("--task takes one WORKDIR and no other option than --skyflag")
    if arguments.hosts and not os.access(arguments.hosts, os.R_OK):
        parser.error(f"cannot read the host list {arguments.hosts}")
    if arguments.ssh and not arguments.hosts:
        parser.error("--ssh needs --hosts")


def main(argv=None, programs_folder=None):
    """The command skyflag-batch; programs_folder: where it lies (by default the folder of the command run)."""
    if programs_folder is None:
        programs_folder = os.path.dirname(os.path.realpath(sys.argv[0]))
    # Ctrl-C outside the jobs (which hand SIGINT on to GNU parallel) ends it as interrupted.
    return COMMAND.run(lambda arguments: _main(arguments, programs_folder), argv)


def _main(argv, programs_folder):
    parser = _parser()
    arguments = parser.parse_args(argv)
    _check_arguments(parser, arguments)
    folder = Path(os.path.abspath(arguments.output or "."))
    skyflag = _program(arguments.skyflag, "skyflag", programs_folder)
    plots = arguments.plots or (arguments.resume and batch.plots_wanted(folder))
    if plots and not arguments.plots:
        print("skyflag-batch: the batch was started with --plots, so its plots are drawn as well", file=sys.stderr)
    plot_tool = _program(arguments.skyflag_plot, "skyflag-plot", programs_folder) if plots else None
    runs_here = not arguments.hosts
    if runs_here and not arguments.summary_only and not _runs_here(skyflag):
        parser.error(f"no skyflag to run at {skyflag} (give it with --skyflag PATH)")
    if runs_here and plot_tool is not None and not _runs_here(plot_tool):
        parser.error(f"no skyflag-plot to run at {plot_tool} (give it with --skyflag-plot PATH)")
    if arguments.task:
        return batch.run_task(Path(os.path.abspath(arguments.directories[0])), skyflag)

    directories = _directories(parser, arguments, folder)
    engine = Engine(arguments.jobs, Path(os.path.abspath(arguments.hosts)) if arguments.hosts else None,
                    arguments.ssh, progress_bar=sys.stderr.isatty())
    work = batch.Batch(directories, folder, engine, skyflag, plot_tool)
    try:
        if not (arguments.summary_only and plot_tool is None):
            check_engine()
        folder.mkdir(parents=True, exist_ok=True)
        return batch.gather(work) if arguments.summary_only else batch.run(work, arguments.resume)
    except EngineMissing as missing:
        print(f"skyflag-batch: {missing}", file=sys.stderr)
        return ENGINE_MISSING
    except OSError as error:
        print(f"skyflag-batch: cannot write the results in {folder}: {error}", file=sys.stderr)
        return FOLDER_ERROR
