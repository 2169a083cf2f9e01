"""The README as a new user follows it: the digest it shows is what the example run prints, its first run on a BSRN
month runs as written (on the real file of ../shared/realdata, skipped where it is absent), and every file it links
to is in the tree."""

import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import SOURCE, TOOLS, skyflag_program

README = (SOURCE / "README.md").read_text()
REALDATA = Path(os.environ.get("SKYFLAG_REALDATA") or SOURCE.parent / "shared" / "realdata")


def block(language):
    """The first code block of the README in that language."""
    return re.search(rf"```{language}\n(.*?)```", README, re.S).group(1)


def test_the_digest_shown_is_what_the_example_run_prints():
    done = subprocess.run([str(TOOLS / "run-example"), str(skyflag_program())], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=600)
    assert done.returncode == 0, done.stderr
    shown = block("text").splitlines()
    printed = [line.rstrip() for line in done.stdout.splitlines()]
    assert all(line in printed for line in shown), (shown, printed)
    scratch = re.search(r"Running skyflag on the Alamosa example day in (\S+)", done.stdout).group(1)
    shutil.rmtree(scratch, ignore_errors=True)


def test_a_bsrn_month_goes_from_the_networks_file_to_a_report_as_written(tmp_path):
    month = REALDATA / "bsrn" / "qiq0124.dat.gz"
    if not month.is_file():
        pytest.skip(f"no {month} (the networks' real files of ../shared/realdata are absent)")
    shutil.copy(month, tmp_path)
    build = skyflag_program().parent
    path = os.pathsep.join([str(build), str(TOOLS), os.environ["PATH"]])
    done = subprocess.run(["bash", "-e", "-c", block("bash")], cwd=tmp_path, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=900,
                          env=dict(os.environ, PATH=path, SKYFLAG_BUILD=str(build)))
    assert done.returncode == 0, done.stdout + done.stderr
    assert (tmp_path / "qiq2024-01" / "plots" / "index.html").is_file()
    rows = (tmp_path / "qiq2024-01" / "skyflag.asc").read_text().splitlines()
    assert rows[1].split()[-1] == "44640"  # every minute of January read


def test_every_file_the_readme_links_to_is_in_the_tree():
    links = re.findall(r"\]\(([^)#]+)(?:#[^)]*)?\)", README)
    missing = [link for link in links if "://" not in link and not (SOURCE / link).exists()]
    assert links and not missing, missing
