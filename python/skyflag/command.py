"""What the package's commands (skyflag-plot, skyflag-batch, skyflag-fit, skyflag-netcdf, skyflag-findings) share: how each is
started under its name, its parser of the command line (a usage error is the usage line, the message and the
command's status for it), messages on standard error beginning with the command's name, Ctrl-C, and a Python
module that is missing, named in one line with the Debian package that brings it.

Only the standard library is imported here, and the package's own __init__ imports nothing, so that every
command can say what is missing before it needs it."""

import argparse
import importlib
import importlib.util
import os
import signal
import sys

COMMANDS = {
    "skyflag-plot": "skyflag.plot.cli",
    "skyflag-batch": "skyflag.batch.cli",
    "skyflag-fit": "skyflag.fit.cli",
    "skyflag-netcdf": "skyflag.netcdf_command",
    "skyflag-findings": "skyflag.findings.cli",
}
MISSING_MODULE = 1  # the exit status of every command when a Python module it needs is missing
INTERRUPTED = 128 + signal.SIGINT


def debian_package(module):
    """The Debian package of a top-level Python module (python3-pandas for pandas, python3-netcdf4 for netCDF4)."""
    return f"python3-{module.lower()}"


def missing_message(name, modules):
    """One line naming the missing modules and the Debian packages that bring them."""
    modules = list(dict.fromkeys(modules))
    packages = " ".join(debian_package(m) for m in modules)
    plural = len(modules) > 1
    return (f"{name}: the Python module{'s' if plural else ''} {', '.join(modules)} {'are' if plural else 'is'} "
            f"missing for {sys.executable}: apt-get install {packages} (tools/install-deps installs every package "
            "skyflag needs)")


def _incomplete_package_message(name, module):
    package = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    return (f"{name}: the package skyflag in {package} has no {module}: its build is incomplete (make programs "
            "builds it; or set SKYFLAG_BUILD to another build folder)")


def _missing(name, error):
    """The message of a ModuleNotFoundError."""
    module = error.name or str(error)
    if module.split(".")[0] == "skyflag":
        return _incomplete_package_message(name, module)
    return missing_message(name, [module.split(".")[0]])


class Command:
    """One command: its name and its exit status for a wrong command line."""

    def __init__(self, name, usage_status):
        self.name = name
        self.usage_status = usage_status

    def parser(self, **options):
        """An ArgumentParser of the command: a wrong command line prints the usage line and "name: message" on
        standard error and exits with the usage status."""
        command = self

        class Parser(argparse.ArgumentParser):
            def error(self, message):
                self.print_usage(sys.stderr)
                self.exit(command.usage_status, f"{self.prog}: {message}\n")

        return Parser(prog=self.name, formatter_class=argparse.RawDescriptionHelpFormatter, **options)

    def say(self, message):
        print(f"{self.name}: {message}", file=sys.stderr)

    def fail(self, message, status):
        """Says message on standard error and gives the status back."""
        self.say(message)
        return status

    def require(self, *modules):
        """Raises ModuleNotFoundError naming every module of modules that is missing: a command checks what it
        draws or writes with before it reads anything."""
        missing = [m for m in modules if not _found(m)]
        if missing:
            raise _MissingModules(missing)

    def run(self, main, argv=None):
        """main(argv)'s status; Ctrl-C and a missing Python module each end it with one line on standard error."""
        try:
            return main(sys.argv[1:] if argv is None else argv)
        except KeyboardInterrupt:
            return self.fail("interrupted", INTERRUPTED)
        except _MissingModules as missing:
            print(missing_message(self.name, missing.modules), file=sys.stderr)
            return MISSING_MODULE
        except ModuleNotFoundError as error:
            print(_missing(self.name, error), file=sys.stderr)
            return MISSING_MODULE


def _found(module):
    try:
        return importlib.util.find_spec(module) is not None
    except ModuleNotFoundError:  # an import hook's answer
        return False


class _MissingModules(ModuleNotFoundError):
    def __init__(self, modules):
        super().__init__(f"missing: {', '.join(modules)}", name=modules[0])
        self.modules = modules


def main(name=None):
    """Runs the command named name (by default the name it was started under): what the launcher of tools/ and
    pip's command scripts call."""
    name = name or os.path.basename(sys.argv[0])
    if name not in COMMANDS:
        print(f"{name}: not a command of skyflag (one of {', '.join(COMMANDS)})", file=sys.stderr)
        return 64
    try:
        module = importlib.import_module(COMMANDS[name])
    except ModuleNotFoundError as error:
        print(_missing(name, error), file=sys.stderr)
        return MISSING_MODULE
    except KeyboardInterrupt:
        return INTERRUPTED
    return module.main()
