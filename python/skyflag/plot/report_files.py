"""The files of a report in its folder. Each report lists the files it wrote in the folder (LIST, one name a line);
the next report in that folder removes those of the list that it does not write again (the pages and pictures of a
month or a day that is no longer in the run, say), and nothing else: never a file that a report did not write, such
as a user's own or the fit page in fit/."""

import os

from ..atomic_write import atomic_write

LIST = ".skyflag-plot-files"


def replace_earlier(folder, written):
    """Removes the files of folder that the report before listed and that are not among written (the names of the
    files this report wrote there), then lists written."""
    for name in _listed(folder) - set(written):
        path = os.path.join(folder, name)
        if os.path.lexists(path) and not os.path.isdir(path):
            os.remove(path)
    with atomic_write(os.path.join(folder, LIST)) as staged, open(staged, "w", encoding="utf-8") as stream:
        stream.write("".join(f"{name}\n" for name in sorted(set(written))))


def _listed(folder):
    """The names the list in folder holds: plain file names of the folder only, whatever else it says."""
    try:
        with open(os.path.join(folder, LIST), encoding="utf-8") as stream:
            names = stream.read().splitlines()
    except (FileNotFoundError, UnicodeDecodeError):
        return set()
    return {n for n in names if n and n == os.path.basename(n) and n not in (".", "..", LIST)}
