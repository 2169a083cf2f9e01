"""Examples that run as they are written, while the site is built: a page's commands and Python code are run in a
folder of its own, in the order of the page, and the page shows what they printed and the pictures they made. A
change that alters an output shows in the pages; a command or a piece of code that fails fails the build.

```{session}
:copy: examples/alamosa/data/slv16001.dat      (files or folders of the source tree, copied into the folder)
:shown-as: ~/stations                           (how the folder's path is shown in what the examples print)
```
```{shell}
:output: 12                                     (show the first 12 lines of what it printed; 0 shows none)
:status: 2                                      (the exit status it must end with; 0 when not given)
:needs: bsrn/qiq0124.dat.gz                     (real network files, copied in from skyflag_realdata first;
skyflag-import -o alamosa slv16001.dat           where they are absent the commands are shown and not run)
```
```{python}
result = skyflag.qc(frame, settings)           (one Python namespace per page, the folder as working directory)
```
```{picture} alamosa/plots/carpet-flags.png
:alt: ...
Caption.
```

The folders are made afresh in the configuration value skyflag_sessions; the programs are those the environment
of the build finds (tools/build-docs puts the build's first on the PATH)."""

import contextlib
import io
import os
import shutil
import subprocess
import traceback
from pathlib import Path

from docutils import nodes
from docutils.parsers.rst import directives
from sphinx.util import logging
from sphinx.util.docutils import SphinxDirective

logger = logging.getLogger(__name__)

# The sessions of the pages read in this build: {docname: Session}.
_SESSIONS = {}


class Session:
    def __init__(self, folder, shown_as):
        self.folder, self.shown_as, self.namespace = folder, shown_as, {"__name__": "__main__"}

    def shown(self, text):
        """What a run printed, as the page shows it: the folder under its shown name, no blanks at line ends."""
        text = text.replace(str(self.folder), self.shown_as)
        return "\n".join(line.rstrip() for line in text.splitlines())


class SessionDirective(SphinxDirective):
    option_spec = {"copy": directives.unchanged, "shown-as": directives.unchanged}

    def run(self):
        config = self.env.config
        folder = Path(config.skyflag_sessions).resolve() / self.env.docname.replace("/", "-")
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name in self.options.get("copy", "").split():
            source = Path(config.skyflag_source) / name
            copy = folder / source.name
            if source.is_dir():
                shutil.copytree(source, copy, symlinks=True)
            else:
                shutil.copy2(source, copy)
        _SESSIONS[self.env.docname] = Session(folder, self.options.get("shown-as", "."))
        return []


def _session(directive):
    session = _SESSIONS.get(directive.env.docname)
    if session is None:
        raise directive.error("no {session} directive before this example on the page")
    return session


def _blocks(directive, code, language, printed, limit):
    """The example as written, then what it printed (its first `limit` lines)."""
    shown = [nodes.literal_block(code, code, language=language, classes=["skyflag-example"])]
    lines = printed.splitlines()
    if limit is not None:
        lines = lines[:limit] + (["..."] if limit and len(lines) > limit else [])
    if lines:
        text = "\n".join(lines)
        shown.append(nodes.literal_block(text, text, language="text", classes=["skyflag-output"]))
    return shown


def _warn(directive, message):
    logger.warning(message, location=(directive.env.docname, directive.lineno))


class ShellDirective(SphinxDirective):
    has_content = True
    option_spec = {"output": directives.nonnegative_int, "status": int, "needs": directives.unchanged}

    def run(self):
        session = _session(self)
        script = "\n".join(self.content)
        needed = [Path(self.env.config.skyflag_realdata) / name for name in self.options.get("needs", "").split()]
        absent = [str(path) for path in needed if not path.is_file()]
        if absent:
            logger.info(f"{self.env.docname}: not run, without {', '.join(absent)}")
            return _blocks(self, script, "bash", "", 0)
        for path in needed:
            shutil.copy2(path, session.folder / path.name)
        done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", script], cwd=session.folder,
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=900)
        printed = session.shown(done.stdout.decode(errors="replace"))
        wanted = self.options.get("status", 0)
        if done.returncode != wanted:
            _warn(self, f"the commands ended with status {done.returncode}, not {wanted}:\n{script}\n{printed}")
        return _blocks(self, script, "bash", printed, self.options.get("output"))


class PythonDirective(SphinxDirective):
    has_content = True
    option_spec = {"output": directives.nonnegative_int}

    def run(self):
        session = _session(self)
        code = "\n".join(self.content)
        printed = io.StringIO()
        cwd = os.getcwd()
        try:
            os.chdir(session.folder)
            with contextlib.redirect_stdout(printed), contextlib.redirect_stderr(printed):
                exec(compile(code, f"{self.env.docname}, line {self.lineno}", "exec"), session.namespace)
        except Exception:  # any failure of the example fails the build, with its traceback
            _warn(self, f"the Python example failed:\n{traceback.format_exc()}")
        finally:
            os.chdir(cwd)
        return _blocks(self, code, "python", session.shown(printed.getvalue()), self.options.get("output"))


class PictureDirective(SphinxDirective):
    """A picture the page's examples made, copied into the site, with the directive's content as its caption."""
    required_arguments = 1
    has_content = True
    option_spec = {"alt": directives.unchanged, "width": directives.unchanged}

    def run(self):
        session = _session(self)
        made = session.folder / self.arguments[0]
        if not made.is_file():
            _warn(self, f"the examples made no {self.arguments[0]}")
            return []
        name = f"{self.env.docname.replace('/', '-')}-{self.arguments[0].replace('/', '-')}"
        copy = Path(self.env.srcdir) / "_sessions" / name
        copy.parent.mkdir(exist_ok=True)
        shutil.copy2(made, copy)
        image = nodes.image(uri=f"/_sessions/{name}", alt=self.options.get("alt", self.arguments[0]))
        if "width" in self.options:
            image["width"] = self.options["width"]
        else:
            image["scale"] = 100  # its own size, shrunk to the page by the style sheet, a link to it at full size
        figure = nodes.figure("", image)
        if self.content:
            caption = nodes.container()
            self.state.nested_parse(self.content, self.content_offset, caption)
            figure += nodes.caption("", "", *caption[0].children) if len(caption) == 1 else caption
        return [figure]


def setup(app):
    app.add_config_value("skyflag_source", "", "env")
    app.add_config_value("skyflag_sessions", "", "env")
    app.add_config_value("skyflag_realdata", "", "env")
    app.add_directive("session", SessionDirective)
    app.add_directive("shell", ShellDirective)
    app.add_directive("python", PythonDirective)
    app.add_directive("picture", PictureDirective)
    return {"parallel_read_safe": False, "parallel_write_safe": True}
