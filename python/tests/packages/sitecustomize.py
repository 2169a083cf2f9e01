"""Loaded by Python at start-up from PYTHONPATH: a machine where only some Debian packages are installed. A module
whose file is not among the lines of the file SKYFLAG_ALLOWED_FILES, nor under a folder of SKYFLAG_ALLOWED_FOLDERS
(separated by ':'), is not found, as where its package is not installed: every folder of the module search path is
searched through a finder that passes over the others."""

import os
import sys


def _allowed():
    with open(os.environ["SKYFLAG_ALLOWED_FILES"], encoding="utf-8") as stream:
        files = set(stream.read().splitlines())
    folders = tuple(os.path.join(os.path.realpath(f), "") for f in os.environ["SKYFLAG_ALLOWED_FOLDERS"].split(":"))
    return lambda path: os.path.realpath(path) in files or os.path.realpath(path).startswith(folders)


class InstalledOnly:
    """The finder of one folder, finding only the modules of the installed packages."""

    def __init__(self, finder, allows):
        self.finder, self.allows = finder, allows

    def find_spec(self, name, target=None):
        spec = self.finder.find_spec(name, target)
        if spec is None:
            return None
        places = [spec.origin] if spec.has_location else list(spec.submodule_search_locations or [])
        return spec if all(self.allows(place) for place in places) else None

    def invalidate_caches(self):
        self.finder.invalidate_caches()


def _install(allows):
    hooks = list(sys.path_hooks)

    def hook(folder):
        for make in hooks:
            try:
                return InstalledOnly(make(folder), allows)
            except ImportError:
                continue
        raise ImportError(folder)

    sys.path_hooks[:] = [hook]
    sys.path_importer_cache.clear()


_install(_allowed())
