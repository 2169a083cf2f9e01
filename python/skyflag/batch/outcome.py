"""How the run in one working directory ended: its exit status and the last line of its standard error.

A job of the batch keeps the run's console output, then its standard error and, once the run has ended, its exit
status and the host it ran on in the directory's skyflag.log (see job.sh); a directory whose log has no status did
not finish.
"""

import re
from dataclasses import dataclass
from pathlib import Path

LOG = "skyflag.log"
ERROR_MARK = "---- standard error ----"
STATUS_LINE = re.compile(r"---- exit status (\d+)(?: on (.+))? ----")
LOG_TAIL_BYTES = 65536  # the standard error and the status stand at the end; a long console output is not read


@dataclass(frozen=True)
class Outcome:
    status: int | None  # the exit status (128 + N after death by signal N), None when the run did not finish
    what: str  # the status in words: "exit 2", "not finished"
    message: str = ""  # the last line of the run's standard error
    host: str = ""  # the host of the batch or the cluster node it ran on; empty: the machine that started the batch

    @property
    def succeeded(self):
        return self.status == 0


NOT_FINISHED = Outcome(None, "not finished", f"no exit status in {LOG}")


def from_lines(lines):
    """The outcome told by the last lines of a log: the exit status and the host on the last line, and the last
    non-blank line before it that follows the standard-error mark (all lines count when there is no mark)."""
    ended = STATUS_LINE.fullmatch(lines[-1].rstrip("\r")) if lines else None
    if not ended:
        return NOT_FINISHED
    errors = lines[:-1]
    marks = [number for number, line in enumerate(errors) if line.endswith(ERROR_MARK)]
    if marks:
        errors = errors[marks[-1] + 1:]
    message = next((line.strip() for line in reversed(errors) if line.strip()), "")
    status = int(ended.group(1))
    return Outcome(status, f"exit {status}", message, ended.group(2) or "")


def from_log(directory):
    try:
        with open(Path(directory) / LOG, "rb") as log:
            log.seek(0, 2)
            log.seek(max(0, log.tell() - LOG_TAIL_BYTES))
            return from_lines(log.read().decode("utf-8", errors="replace").splitlines())
    except OSError:
        return NOT_FINISHED
