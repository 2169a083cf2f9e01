"""The findings of the run a report draws, made on a process of their own while the report reads the records for
its overview (each reads the record files once), so that on two cores they cost the report little time."""

import multiprocessing
import os

from ..findings import ReviewError, of_run
from ..findings.run_input import RunInputError

EXPECTED = (RunInputError, ReviewError, OSError)  # a run whose findings cannot be made: said, not raised


def _reason(error):
    if isinstance(error, OSError) and error.filename:
        return f"{error.filename}: {error.strerror or error}"
    return str(error)


def _made(paths):
    """(findings, None), or (None, the reason they cannot be made)."""
    try:
        return of_run(paths), None
    except EXPECTED as error:
        return None, _reason(error)


def _child(paths, sender):
    try:
        sender.send(_made(paths))
    except KeyboardInterrupt:
        os._exit(130)  # the report, interrupted too, says so


class Findings:
    """The findings of a run's working directory (or of its record files): started at once, on another process
    when there is more than one core; result() waits for them."""

    def __init__(self, paths, workers):
        self._paths, self._process, self._receiver = paths, None, None
        if workers > 1:
            context = multiprocessing.get_context("fork")
            self._receiver, sender = context.Pipe(duplex=False)
            self._process = context.Process(target=_child, args=(paths, sender), daemon=True)
            self._process.start()
            sender.close()

    def result(self):
        """(the findings, a DataFrame in ranked order, or None; the reason when None)."""
        if self._process is None:
            return _made(self._paths)
        try:
            made = self._receiver.recv()
        except EOFError:
            made = None, "the process making them ended without them"
        self._process.join()
        return made
