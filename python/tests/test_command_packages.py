"""Each Python command with only the Debian packages that tools/install-deps brings for the make target it belongs
to (and what they depend on): every other package's Python modules cannot be imported (packages/sitecustomize.py),
as on a fresh machine. The example run of make run draws its report so, and ends non-zero when it cannot; a command
that lacks a module says so in one line."""

import functools
import os
import re
import shutil
import subprocess
import sys

import pytest

from conftest import SOURCE, TOOLS, skyflag_program

if not shutil.which("dpkg-query"):
    pytest.skip("no dpkg-query: the Debian packages of a make target cannot be told apart", allow_module_level=True)

BUILD = os.environ.get("SKYFLAG_BUILD") or str(SOURCE / "build")


def _names(field):
    """The installed-package names a Depends field can be met by (alternatives, versions and arches dropped)."""
    return [re.split(r"[\s(:]", choice.strip())[0] for item in field.split(",") for choice in item.split("|")
            if choice.strip()]


@functools.lru_cache
def _installed():
    """{package: the names it depends on} of every installed package, virtual names among them."""
    listing = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${db:Status-Abbrev}\t${Depends}, "
                              "${Pre-Depends}\t${Provides}\n"], capture_output=True, text=True, check=True).stdout
    depends, providers = {}, {}
    for line in listing.splitlines():
        package, status, needs, provides = line.split("\t")
        if status[1:2] != "i":
            continue
        depends[package] = _names(needs)
        for name in [package, *_names(provides)]:
            providers.setdefault(name, []).append(package)
    return depends, providers


def _packages_of(target):
    """The installed packages that tools/install-deps brings for target, with everything they depend on."""
    depends, providers = _installed()
    wanted = subprocess.run([str(TOOLS / "install-deps"), "--list", target], capture_output=True, text=True,
                            check=True).stdout.split()
    brought, todo = set(), list(wanted)
    while todo:
        for package in providers.get(todo.pop(), []):
            if package not in brought:
                brought.add(package)
                todo += depends[package]
    return brought


@pytest.fixture(scope="module")
def machine(tmp_path_factory):
    """machine(target): the environment of a command run with only the packages of target."""
    folder = tmp_path_factory.mktemp("machine")

    def environment(target):
        allowed = folder / f"{target}.files"
        if not allowed.exists():
            listed = subprocess.run(["dpkg-query", "-L", *sorted(_packages_of(target))], capture_output=True,
                                    text=True).stdout.splitlines()
            allowed.write_text("\n".join(os.path.realpath(p) for p in listed if p.startswith("/")) + "\n")
        return {**os.environ, "PYTHONPATH": str(SOURCE / "python" / "tests" / "packages"), "SKYFLAG_BUILD": BUILD,
                "SKYFLAG_ALLOWED_FILES": str(allowed),
                "SKYFLAG_ALLOWED_FOLDERS": ":".join([str(SOURCE), BUILD, str(tmp_path_factory.getbasetemp())])}
    return environment


def test_the_blocker_blocks_what_a_target_does_not_bring(machine):
    probe = "import numpy\ntry:\n    import pytest\nexcept ModuleNotFoundError as e:\n    print(e.name)"
    done = subprocess.run(["/usr/bin/python3", "-c", probe], env=machine("run"), capture_output=True, text=True)
    assert (done.returncode, done.stdout) == (0, "pytest\n"), done.stderr


def test_make_run_draws_the_example_report_with_its_packages_and_fails_without_them(machine):
    example = [str(TOOLS / "run-example"), str(skyflag_program())]
    done = subprocess.run(example, env=machine("run"), capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    report = re.search(r"QC report .*: (\S+/index.html)$", done.stdout, re.M)
    assert report and os.path.getsize(report.group(1)) > 0, done.stdout
    shutil.rmtree(os.path.dirname(os.path.dirname(report.group(1))))

    done = subprocess.run(example, env=machine("fuzz"), capture_output=True, text=True)  # the programs, no plots
    assert done.returncode == 1, done.stdout
    assert re.match(r"skyflag-plot: the Python modules matplotlib, numpy, pandas, tqdm are missing for "
                    r"\S+: apt-get install python3-matplotlib python3-numpy python3-pandas python3-tqdm ", done.stderr)
    assert "Traceback" not in done.stderr and "QC plots could not be drawn" in done.stderr
    shutil.rmtree(re.search(r"Outputs in (\S+):", done.stdout).group(1))


@pytest.mark.parametrize("command, target, status, said", [
    (["skyflag-fit", "-o", "{work}/fitted.cnf", "{work}"], "run", 0, ""),
    (["skyflag-batch", "--task", "{work}"], "run", 0, ""),
    (["skyflag-netcdf", "{work}"], "realdata", 0, ""),
    (["skyflag-findings", "--quiet", "{work}"], "run", 0, ""),
    (["skyflag-netcdf", "{work}"], "run", 1, "skyflag-netcdf: the Python modules xarray, netCDF4 are missing"),
])
def test_each_command_runs_with_its_targets_packages_or_names_what_is_missing(machine, example_run, tmp_path,
                                                                               command, target, status, said):
    work = tmp_path / "work"
    shutil.copytree(example_run, work)
    arguments = [str(TOOLS / command[0])] + [a.format(work=work) for a in command[1:]]
    done = subprocess.run(arguments, env=machine(target), capture_output=True, text=True, cwd=tmp_path)
    assert done.returncode == status, done.stderr
    assert done.stderr.startswith(said) and "Traceback" not in done.stderr, done.stderr


@pytest.mark.parametrize("tree, build, said", [
    ("source", None, ""),
    ("source", "{tmp}", "skyflag-plot: SKYFLAG_BUILD={tmp} holds no python/skyflag: set it to a build folder"),
    ("bare", None, "skyflag-plot: no Python package skyflag: build it (make programs builds build/ in the source "
                   "tree), set SKYFLAG_BUILD"),
])
def test_the_launcher_finds_the_build_folder_or_says_in_one_line_what_to_set(machine, tmp_path, tree, build, said):
    if tree == "source" and os.path.realpath(BUILD) != os.path.realpath(SOURCE / "build"):
        pytest.skip(f"the build folder {BUILD} is not build/ of the source tree")
    launcher = TOOLS / "skyflag-plot"
    if tree == "bare":  # a copy of tools/ with no build beside it
        (tmp_path / "tools").mkdir()
        launcher = tmp_path / "tools" / "skyflag-plot"
        shutil.copy(TOOLS / "skyflag-command", launcher)
    environment = {k: v for k, v in machine("run").items() if k != "SKYFLAG_BUILD"}
    if build:
        environment["SKYFLAG_BUILD"] = build.format(tmp=tmp_path)
    done = subprocess.run([str(launcher), "--help"], env=environment, capture_output=True, text=True)
    assert (done.returncode, done.stderr.count("\n")) == ((0, 0) if not said else (1, 1)), done.stderr
    assert done.stderr.startswith(said.format(tmp=tmp_path))
