"""The examples of the public API's docstrings (those the site's API reference shows), run as doctests in a folder
holding a copy of the bundled example as alamosa/, run once with skyflag, as the reference says."""

import doctest
import importlib
import shutil
import subprocess

import pytest

from conftest import SOURCE, skyflag_program

MODULES = ["skyflag.settings", "skyflag.frame", "skyflag.records", "skyflag.summary", "skyflag.netcdf",
           "skyflag.dask", "skyflag.findings", "skyflag.findings.review", "skyflag.findings.run_input"]


@pytest.fixture(scope="module")
def example_folder(tmp_path_factory):
    folder = tmp_path_factory.mktemp("docstrings")
    shutil.copytree(SOURCE / "examples" / "alamosa", folder / "alamosa")
    subprocess.run([str(skyflag_program())], cwd=folder / "alamosa", stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, check=True)
    return folder


@pytest.mark.parametrize("name", MODULES)
def test_docstring_examples_run_as_written(name, example_folder, monkeypatch):
    if name == "skyflag.dask":
        pytest.importorskip("dask.dataframe", reason="no Dask (apt-get install python3-dask)")
    module = importlib.import_module(name)
    monkeypatch.chdir(example_folder)
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    skyflag = importlib.import_module("skyflag")
    examples = 0
    for test in finder.find(module, globs={"skyflag": skyflag}):
        examples += len(test.examples)
        runner.run(test)
    assert examples, f"{name}: no examples in its docstrings"
    assert runner.failures == 0, f"{name}: {runner.failures} of {examples} examples failed (above)"


def test_every_public_function_and_class_has_an_example():
    """The API reference is generated from these docstrings: each public function says what it returns, and each
    public function and class gives an example (the test above runs them)."""
    import skyflag
    import skyflag.dask
    import skyflag.findings.run_input
    public = {name: getattr(skyflag, name) for name in skyflag.__all__}
    public["dask.qc"] = skyflag.dask.qc
    public.update({f"findings.{name}": getattr(skyflag.findings, name)
                   for name in ("findings", "of_run", "read_review", "ReviewError")})
    public["findings.RunInputError"] = skyflag.findings.run_input.RunInputError
    del public["findings"]  # the module, callable as its function findings()
    lacking = []
    for name, value in public.items():
        if not callable(value):
            continue
        text = value.__doc__ or ""
        sections = ["Example:"] + ([] if isinstance(value, type) else ["Returns:"])
        lacking += [f"{name} has no {section}" for section in sections if section not in text]
    assert not lacking, lacking
