"""Files written whole or not at all: under a temporary name beside the file, renamed over it once complete. The
file is made with the permissions the umask allows (0644 under the usual 022), as any other output; a link at the
file's place is replaced, never written through."""

import contextlib
import os
import secrets


@contextlib.contextmanager
def atomic_write(path):
    """Yields the temporary path to write to (an empty file, already made); renamed to path when the block ends
    without an exception, removed when it does not."""
    path = os.fspath(path)
    folder, name = os.path.split(os.path.abspath(path))
    while True:
        staged = os.path.join(folder, f".{name}.{secrets.token_hex(4)}.part")
        try:
            os.close(os.open(staged, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666))
            break
        except FileExistsError:
            continue
    try:
        yield staged
        os.replace(staged, path)
    except BaseException:
        with contextlib.suppress(FileNotFoundError):
            os.unlink(staged)
        raise
