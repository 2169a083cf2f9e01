"""Daemons started for a test or a benchmark, each in a process group of its own, on loopback addresses and with
every file under one folder, and stopped again, also when the test fails.

Every process started here carries an environment variable naming its Daemons, which the daemons hand on to what
they start (ssh sessions, the jobs of Slurm), and a process that holds a file open in one of the daemons' folders is
theirs too (Slurm's job steps, started with an empty environment): stopping finds and ends those that left their
daemon's process group, and only those.
"""

import os
import signal
import socket
import subprocess
import time
import uuid
from pathlib import Path

MARK = "SKYFLAG_TEST_DAEMONS"
STOP_SECONDS = 10


class Unavailable(Exception):
    """A daemon cannot run on this machine; the message says exactly why."""


def free_port():
    """A TCP port of the loopback address that nothing listens on; Unavailable when no loopback address is there."""
    try:
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
            probe.bind(("127.0.0.1", 0))
            return probe.getsockname()[1]
    except OSError as error:
        raise Unavailable(f"cannot bind the loopback address 127.0.0.1: {error}") from None


def log_tail(path, lines=5):
    try:
        return " | ".join(Path(path).read_text(errors="replace").splitlines()[-lines:])
    except OSError:
        return f"(no {path})"


class Daemon:
    def __init__(self, name, process, log):
        self.name, self.process, self.log = name, process, log

    def running(self):
        return self.process.poll() is None

    def stop(self):
        """SIGTERM to the daemon's process group, SIGKILL when it has not ended after STOP_SECONDS."""
        for number in (signal.SIGTERM, signal.SIGKILL):
            try:
                os.killpg(self.process.pid, number)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(STOP_SECONDS)
                return
            except subprocess.TimeoutExpired:
                continue


class Daemons:
    """The daemons of one test (a context manager): start() each, and leaving stops them all."""

    def __init__(self, folder):
        self.folder = Path(folder)
        self.folder.mkdir(parents=True, exist_ok=True)  # the daemons' console output
        self.mark = uuid.uuid4().hex
        self.started = []
        self.folders = [self.folder]  # a process holding a file open in one of them is theirs

    def mark_variable(self):
        """NAME=VALUE of the mark, for a daemon that sets its children's environment itself (sshd)."""
        return f"{MARK}={self.mark}"

    def environment(self, **variables):
        """The environment of a process of these daemons: ours, the mark and the variables given."""
        return {**os.environ, MARK: self.mark, **variables}

    def own(self, folder):
        """Counts a process that holds a file open in folder as one of the daemons'."""
        self.folders.append(Path(folder))

    def start(self, name, command, *, env=None, ready=None, seconds=30):
        """Starts a daemon that stays in the foreground; waits until ready() holds (when given). Unavailable, with
        the end of its log, when it ends or is not ready in time."""
        log = self.folder / f"{name}.out"
        with open(log, "wb") as stream:
            process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=stream, stderr=subprocess.STDOUT,
                                       env=env or self.environment(), start_new_session=True)
        daemon = Daemon(name, process, log)
        self.started.append(daemon)
        deadline = time.monotonic() + seconds
        while ready is not None and not ready():
            if not daemon.running():
                raise Unavailable(f"{name} ended with status {process.returncode}: {log_tail(log)}")
            if time.monotonic() > deadline:
                raise Unavailable(f"{name} was not ready after {seconds} s: {log_tail(log)}")
            time.sleep(0.1)
        return daemon

    def stop(self):
        for daemon in reversed(self.started):
            daemon.stop()
        self._end_strays()

    def _ours(self, pid):
        if f"\0{MARK}={self.mark}\0".encode() in b"\0" + _environment_of(pid):
            return True
        return any(path.is_relative_to(folder) for path in _open_files_of(pid) for folder in self.folders)

    def _end_strays(self):
        """Ends every process of ours that outlived its daemon (an ssh session, a job, a job step)."""
        for number in (signal.SIGTERM, signal.SIGKILL):
            strays = [pid for pid in _pids() if self._ours(pid)]
            for pid in strays:
                try:
                    os.kill(pid, number)
                except ProcessLookupError:
                    pass
            if not strays:
                return
            time.sleep(1)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()


def _pids():
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit() and int(entry) != os.getpid()]


def _environment_of(pid):
    try:
        return Path(f"/proc/{pid}/environ").read_bytes()
    except OSError:
        return b""


def _open_files_of(pid):
    try:
        links = os.listdir(f"/proc/{pid}/fd")
    except OSError:
        return []
    files = []
    for link in links:
        try:
            files.append(Path(os.readlink(f"/proc/{pid}/fd/{link}")))
        except OSError:
            pass
    return files
