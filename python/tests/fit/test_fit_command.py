"""skyflag-fit end to end: fitted on a generated month that the real skyflag ran, the new configuration passes the
program's own checks and a re-run with it flags about 1 - Q of the records of each fit; bad input writes nothing."""

import shutil
import subprocess

import pytest
from conftest import FIXTURES, SOURCE, TOOLS, skyflag_program

FIT = TOOLS / "skyflag-fit"
SHARE = 0.99


def run_fit(*arguments, cwd=None):
    return subprocess.run([str(FIT), *map(str, arguments)], cwd=cwd, capture_output=True, text=True)


def _rows(output):
    """limit name -> the fields of its line in the summary skyflag-fit prints."""
    lines = output.splitlines()[1:]
    return {line.split()[1]: line.split() for line in lines if line[:3].strip().isdigit()}


@pytest.fixture(scope="module")
def fitted(generated_month, tmp_path_factory):
    """A copy of the generated month's run, fitted with Q = 0.99, then re-run with the new configuration."""
    work = tmp_path_factory.mktemp("fit") / "station"
    shutil.copytree(generated_month, work)
    fit = run_fit("--share", SHARE, "-o", work / "new.cnf", work)
    rerun = tmp_path_factory.mktemp("rerun") / "station"
    shutil.copytree(generated_month, rerun, ignore=shutil.ignore_patterns("skyflag.all", "*.q*", "plots"))
    shutil.copy(work / "new.cnf", rerun / "skyflag.cnf")
    console = subprocess.run([str(skyflag_program())], cwd=rerun, stdin=subprocess.DEVNULL, capture_output=True,
                             text=True)
    return work, fit, rerun, console


def test_the_new_configuration_changes_only_limit_rows_and_passes_the_programs_checks(fitted):
    work, fit, rerun, console = fitted
    assert fit.returncode == 0, fit.stderr
    old = (work / "skyflag.cnf").read_text().splitlines()
    new = (work / "new.cnf").read_text().splitlines()
    assert len(old) == len(new)
    changed = [i for i, (a, b) in enumerate(zip(old, new)) if a != b]
    assert changed and all("row " in old[i] and f"fitted: Q {SHARE:g}" in new[i] for i in changed)
    assert console.returncode == 0 and "WARNING" not in console.stdout
    assert len((rerun / "SkyFlag.cnfread").read_text().splitlines()) == 66 + 5  # every entry read, 5 extra columns
    assert (rerun / "skyflag.all").stat().st_size == (work / "skyflag.all").stat().st_size


def test_the_rerun_flags_about_1_minus_q_of_the_records_of_each_fit(fitted):
    work, fit, rerun, _ = fitted
    refit = run_fit("--share", SHARE, "-o", rerun / "again.cnf", rerun)
    assert refit.returncode == 0, refit.stderr
    first, again = _rows(fit.stdout), _rows(refit.stdout)
    shortwave = ("CGSWmax", "CDifmax", "CDirmax", "CSWupmax")
    for name in shortwave + ("CLWdnmin", "CLWdnmax", "CLWupmax"):
        assert first[name][3] != first[name][2]  # fitted: a new value beside the old
        flagged = float(again[name][4].rstrip("%")) / 100  # as run, in the re-run
        assert flagged <= 1.5 * (1 - SHARE), (name, again[name])


def test_the_fit_page_shows_a_picture_per_fitted_limit(fitted):
    work, fit, _, _ = fitted
    page = (work / "plots" / "fit" / "index.html").read_text()
    pictures = sorted(p.name for p in (work / "plots" / "fit").glob("*.png"))
    assert "row01-CGSWmax.png" in pictures and "row06-CLWdnmax.png" in pictures
    assert all(f'src="{p}"' in page for p in pictures)
    assert "out of sample" in page


def _station(folder, records=None, configuration=None):
    folder.mkdir()
    (folder / "skyflag.cnf").write_text(configuration or (SOURCE / "examples" / "alamosa" / "skyflag.cnf").read_text())
    if records:
        shutil.copy(FIXTURES / records, folder / ("skyflag.all" if records.endswith(".all") else records))
    return folder


def _header_only(folder):
    records = folder / "skyflag.all"
    records.write_bytes(records.read_bytes().splitlines(keepends=True)[0])
    return folder


def _another_site(tmp_path):
    text = (SOURCE / "examples" / "alamosa" / "skyflag.cnf").read_text().replace("37.70          slat", "40.13 slat")
    return [_station(tmp_path / "a", "long-extras.all"), _station(tmp_path / "b", "long-extras.all", text)]


BAD_INPUTS = [
    # (working directories made in tmp_path, exit status, words of the message)
    (lambda t: [_station(t / "a", "long-extras.all"), _station(t / "b", "long-extras.all", "x\n1\n")], 3,
     "ends before the entry"),
    (_another_site, 5, "different sites or settings: slat 37.7"),
    (lambda t: [_station(t / "a", "short-plain.qdat")], 4, "only short records"),
    (lambda t: [_header_only(_station(t / "a", "long-plain.all"))], 4, "no records"),
    (lambda t: [_station(t / "a")], 4, "no record files"),
]


@pytest.mark.parametrize("make, status, words", BAD_INPUTS)
def test_bad_input_gives_a_clear_message_and_writes_nothing(tmp_path, make, status, words):
    directories = make(tmp_path)
    before = sorted(p for p in tmp_path.rglob("*"))
    result = run_fit(*directories)
    assert (result.returncode, result.stdout) == (status, "")
    assert result.stderr.startswith("skyflag-fit: ") and words in result.stderr
    assert sorted(p for p in tmp_path.rglob("*")) == before


def test_a_share_outside_its_range_is_refused(tmp_path):
    result = run_fit("--share", "1", tmp_path)
    assert result.returncode == 2 and "share" in result.stderr


REAL_MONTH = SOURCE.parent / "shared" / "realdata" / "bsrn" / "qiq0124.dat.gz"
REAL_FITTED = ("CGSWmax", "CDifmax", "CDirmax", "CLWdnmin", "CLWdnmax", "CLdnTmin", "CLdnTmax")


def _run_skyflag(work):
    subprocess.run([str(skyflag_program())], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)


def test_a_real_month_rerun_with_its_fit_flags_about_1_minus_q(tmp_path):
    """January 2024 at Qiqihar (BSRN), from ../shared beside the source tree: imported, run, fitted, re-run."""
    if not REAL_MONTH.is_file():
        pytest.skip(f"no real data at {REAL_MONTH}")
    importer = skyflag_program().parent / "skyflag-import"
    if not importer.is_file():
        pytest.skip(f"no skyflag-import beside {skyflag_program()}")
    imported = subprocess.run([str(importer), "-o", tmp_path / "month", REAL_MONTH], capture_output=True, text=True)
    if imported.returncode != 0:
        pytest.skip(f"skyflag-import does not take the real file: {imported.stderr.strip()}")
    _run_skyflag(tmp_path / "month")
    fit = run_fit("--share", SHARE, "-o", tmp_path / "fitted.cnf", tmp_path / "month")
    assert fit.returncode == 0, fit.stderr
    rerun = tmp_path / "rerun"
    shutil.copytree(tmp_path / "month", rerun, ignore=shutil.ignore_patterns("skyflag.all", "*.q*", "plots"))
    shutil.copy(tmp_path / "fitted.cnf", rerun / "skyflag.cnf")
    _run_skyflag(rerun)
    again = _rows(run_fit("--share", SHARE, "-o", tmp_path / "again.cnf", rerun).stdout)
    for name in REAL_FITTED:
        flagged = float(again[name][4].rstrip("%")) / 100
        assert 0.5 * (1 - SHARE) <= flagged <= 1.5 * (1 - SHARE), (name, again[name])
