"""GNU parallel as the engine of a batch: jobs over a list of arguments, on the local cores or on the hosts of an
sshlogin file, each recorded in a job log."""

import os
import shutil
import signal
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

PARALLEL = "parallel"


class EngineMissing(Exception):
    """GNU parallel is not installed, or the parallel found is another program."""


def check_engine():
    """Whether GNU parallel can be started; its version is asked only after it failed to start the jobs, since
    starting it costs as much as a few short runs."""
    if shutil.which(PARALLEL) is None:
        raise EngineMissing("GNU parallel is not installed (Debian package: apt-get install parallel)")


def _check_it_is_gnu_parallel():
    version = subprocess.run([PARALLEL, "--version"], stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if not version.stdout.startswith("GNU parallel"):
        raise EngineMissing(f"the {PARALLEL} on the PATH is not GNU parallel (Debian package: apt-get install "
                            "parallel)")


@dataclass(frozen=True)
class Engine:
    """How jobs are spread: jobs at once per machine (None: one per CPU thread), an sshlogin file of hosts
    (None: the local machine only) and the command that reaches them (None: ssh), and whether GNU parallel shows its
    progress bar."""
    jobs: int | None = None
    hosts: Path | None = None
    ssh: str | None = None
    progress_bar: bool = False

    def slots(self):
        """How many jobs run at once, as far as the local machine can tell: the CPU threads of a host are counted
        like the local ones unless -j gives the jobs per host."""
        per_host = self.jobs or os.cpu_count() or 1
        return per_host * (len(_host_lines(self.hosts)) if self.hosts else 1)

    def command(self, job, joblog, *, append, per_job, tag):
        """The parallel command line that runs the words of `job` followed by up to `per_job` arguments, read from
        standard input one per line; `tag` puts each job's number in front of its output lines."""
        command = [PARALLEL, "--joblog", f"+{joblog}" if append else str(joblog), "--arg-file", "-",
                   "--max-args", str(per_job)]
        if self.hosts is not None:
            # A job that fails is one its host failed (job.sh): unreachable, refusing connections, or not seeing the
            # directories. GNU parallel tries it again on each other host, once.
            command += ["--sshloginfile", str(self.hosts), "--retries", str(len(_host_lines(self.hosts)))]
        if self.ssh is not None:
            command += ["--ssh", self.ssh]
        per_host = self.jobs if self.hosts else self.slots()  # locally, spares GNU parallel counting CPU threads
        if per_host is not None:
            command += ["--jobs", str(per_host)]
        if self.progress_bar:
            command.append("--bar")
        if tag:
            command += ["--tagstring", "{#}"]
        return command + ["--quote", *job]

    def run(self, job, arguments, joblog, *, append=False, per_job=1, tag=False):
        """Runs the jobs over the arguments to their end. Returns what the jobs wrote on standard output (the
        standard error of GNU parallel and the jobs goes to ours), and the signal number when the batch was
        interrupted by SIGINT, SIGTERM or SIGHUP (handed on to GNU parallel, which stops the running jobs), else
        None. An interrupted batch returns only once no job of it runs any more."""
        if not append:
            Path(joblog).unlink(missing_ok=True)
        # GNU parallel leads a session of its own, which every job it starts belongs to: a job it did not stop
        # (one starting at the moment it was told to stop) is found by its session and stopped here.
        process = subprocess.Popen(self.command(job, joblog, append=append, per_job=per_job, tag=tag),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, errors="replace",
                                   start_new_session=True)
        interrupted = []

        def hand_on(number, _frame):
            interrupted.append(number)
            process.send_signal(signal.SIGTERM)

        stops = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)
        previous = {number: signal.signal(number, hand_on) for number in stops}
        try:
            output, _ = process.communicate("".join(f"{argument}\n" for argument in arguments))
            if interrupted:
                _stop_session(process.pid)
        finally:
            for number, handler in previous.items():
                signal.signal(number, handler)
        if not Path(joblog).exists():  # GNU parallel creates its job log before anything else
            _check_it_is_gnu_parallel()
        return output, (interrupted[0] if interrupted else None)


def _stop_session(session, grace=2.0):
    """Stops every process left in a session: SIGTERM (a run then writes out its complete records), then SIGKILL
    after `grace` seconds; returns once none is left."""
    deadline = time.monotonic() + grace
    signalled = set()
    while members := _session_members(session):
        number = signal.SIGKILL if time.monotonic() > deadline else signal.SIGTERM
        for pid in members:
            if (pid, number) not in signalled:
                _signal(pid, number)
                signalled.add((pid, number))
        time.sleep(0.02)


def _session_members(session):
    members = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                fields = (entry / "stat").read_text().rpartition(")")[2].split()
            except OSError:  # ended meanwhile
                continue
            if int(fields[3]) == session and fields[0] != "Z":
                members.append(int(entry.name))
    return members


def _signal(pid, number):
    try:
        os.kill(pid, number)
    except ProcessLookupError:
        pass


def _host_lines(path):
    lines = Path(path).read_text().splitlines()
    return [line for line in lines if line.strip() and not line.lstrip().startswith("#")]
