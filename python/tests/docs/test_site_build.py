"""What makes the documentation's build fail: an example of a page that does not run as written (the directives of
docs/_ext/skyflag_sessions.py, in a small site of one page built with Sphinx as tools/build-docs builds it), and a
link of the built site to a file or an anchor it does not hold (tools/build-docs' link check)."""

import importlib.machinery
import importlib.util
import subprocess
import sys
import textwrap

import pytest

from conftest import SOURCE

pytest.importorskip("sphinx", reason="no Sphinx (apt-get install python3-sphinx)")
pytest.importorskip("myst_parser", reason="no MyST (apt-get install python3-myst-parser)")


def build_docs_module():
    loader = importlib.machinery.SourceFileLoader("build_docs", str(SOURCE / "tools" / "build-docs"))
    spec = importlib.util.spec_from_loader("build_docs", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


def build(tmp_path, page):
    """Builds a site of one page with the examples' directives; (exit status, what Sphinx said)."""
    source = tmp_path / "source"
    source.mkdir()
    (source / "conf.py").write_text(f"import sys\nsys.path.insert(0, {str(SOURCE / 'docs' / '_ext')!r})\n"
                                    "extensions = ['myst_parser', 'skyflag_sessions']\n")
    (source / "index.md").write_text("# Examples\n\n```{session}\n```\n\n" + textwrap.dedent(page))
    done = subprocess.run([sys.executable, "-m", "sphinx", "-b", "html", "-W", "-q", "-E",
                           "-D", f"skyflag_source={SOURCE}", "-D", f"skyflag_sessions={tmp_path / 'sessions'}",
                           "-D", f"skyflag_realdata={tmp_path / 'no-realdata'}", str(source), str(tmp_path / "html")],
                          capture_output=True, text=True, timeout=300)
    return done.returncode, done.stdout + done.stderr


@pytest.mark.parametrize("page, fails, said", [
    ("```{shell}\necho made > made.txt\ncat made.txt\n```\n", False, ""),
    ("```{shell}\nexit 3\n```\n", True, "ended with status 3, not 0"),
    ("```{shell}\n:status: 3\nexit 3\n```\n", False, ""),
    ("```{shell}\nfalse | cat\n```\n", True, "ended with status 1"),
    ("```{python}\nx = 1\n```\n\n```{python}\nprint(x / 0)\n```\n", True, "ZeroDivisionError"),
    ("```{shell}\n:needs: bsrn/nothing.dat.gz\nexit 3\n```\n", False, ""),  # not run without the real file
    ("```{picture} nothing.png\n```\n", True, "the examples made no nothing.png"),
], ids=["runs", "fails", "expected status", "pipe fails", "python raises", "no real file", "no picture"])
def test_an_example_that_does_not_run_as_written_fails_the_build(tmp_path, page, fails, said):
    status, output = build(tmp_path, page)
    assert (status != 0) == fails, output
    assert said in output


def test_what_an_example_printed_is_on_its_page(tmp_path):
    status, output = build(tmp_path, f"```{{shell}}\necho written in $PWD\n```\n")
    assert status == 0, output
    assert "written in ." in (tmp_path / "html" / "index.html").read_text()  # the folder shown as given


def test_links_to_nothing_are_found(tmp_path):
    (tmp_path / "sub").mkdir()
    (tmp_path / "index.html").write_text(
        '<p id="top"><a href="sub/page.html#here">ok</a> <a href="#top">ok</a> <a href="https://example.org/">out'
        '</a> <a href="sub/page.html#gone">no anchor</a> <a href="missing.html">no file</a>'
        '<img src="sub/picture.png"><img src="lost.png"></p>')
    (tmp_path / "sub" / "page.html").write_text('<h1 id="here">x</h1><a href="../index.html#top">back</a>')
    (tmp_path / "sub" / "picture.png").write_bytes(b"png")
    assert build_docs_module().broken_links(tmp_path) == [
        "index.html: sub/page.html#gone (no such anchor)", "index.html: missing.html", "index.html: lost.png"]
