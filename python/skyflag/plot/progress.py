"""Progress bars on standard error while a report is read and drawn: shown only on a terminal, never with
--quiet."""

import sys
from contextlib import contextmanager

from tqdm import tqdm


class Bars:
    def __init__(self, quiet, prefix=""):
        self._disable = True if quiet else None  # None: tqdm shows nothing unless standard error is a terminal
        self._prefix = prefix

    def _bar(self, what, total, **units):
        return tqdm(total=total, desc=self._prefix + what, file=sys.stderr, disable=self._disable, leave=False,
                    dynamic_ncols=True, **units)

    @contextmanager
    def bytes(self, what, total):
        """Yields a function to call with the bytes read."""
        with self._bar(what, total, unit="B", unit_scale=True, unit_divisor=1024) as bar:
            yield bar.update

    @contextmanager
    def count(self, what, total, unit):
        """Yields a function to call once per finished item."""
        with self._bar(what, total, unit=f" {unit}") as bar:
            yield lambda: bar.update(1)
