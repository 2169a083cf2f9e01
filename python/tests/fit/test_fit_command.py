"""skyflag-fit end to end: a generated year with known faults and known good extremes, imported and run by the
real programs, fitted, and run again with the fitted configuration: the re-run flags the faults and leaves the
extremes. Bad input writes nothing; a real month of a BSRN station, where present, is fitted too."""

import re
import shutil
import subprocess

import numpy as np
import pytest
from conftest import FIXTURES, SOURCE, TOOLS, skyflag_program
from generated_year import GeneratedYear

from skyflag.records import read_record_file

FIT = TOOLS / "skyflag-fit"
REAL_MONTH = SOURCE.parent / "shared" / "realdata" / "bsrn" / "qiq0124.dat.gz"


def run_fit(*arguments, cwd=None):
    return subprocess.run([str(FIT), *map(str, arguments)], cwd=cwd, capture_output=True, text=True)


def _run_skyflag(work):
    """skyflag run in work; its console output."""
    return subprocess.run([str(skyflag_program())], cwd=work, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, check=True).stdout


def _import(files, work, *options):
    importer = skyflag_program().parent / "skyflag-import"
    if not importer.is_file():
        pytest.skip(f"no skyflag-import beside {skyflag_program()}")
    imported = subprocess.run([str(importer), *options, "-o", str(work), *map(str, files)], capture_output=True,
                              text=True)
    assert imported.returncode == 0, imported.stderr


def _rows(output):
    """limit name -> the fields of its line in the table skyflag-fit prints (up to the note)."""
    return {line.split()[1]: line for line in output.splitlines()[1:] if line[:3].strip().isdigit()}


def _rerun(work, configuration, folder):
    shutil.copytree(work, folder, ignore=shutil.ignore_patterns("skyflag.all", "*.q*", "plots"))
    shutil.copy(configuration, folder / "skyflag.cnf")
    (folder / "console.txt").write_text(_run_skyflag(folder))
    return folder


@pytest.fixture(scope="module")
def fitted_year(tmp_path_factory):
    """The generated year imported (the tracker test off, as at a station without a clear-sky model fitted), run,
    fitted, and run again with the fitted configuration."""
    root = tmp_path_factory.mktemp("year")
    year = GeneratedYear()
    year.write(root / "year.csv")
    work = root / "station"
    _import([root / "year.csv"], work, "--site", "45,0,100")
    text = (work / "skyflag.cnf").read_text()
    (work / "skyflag.cnf").write_text(re.sub(r"^1 1( +qflg, trflg)", r"1 0\1", text, flags=re.M))
    _run_skyflag(work)
    fit = run_fit("-o", root / "fitted.cnf", work)
    assert fit.returncode == 0, fit.stderr
    rerun = _rerun(work, root / "fitted.cnf", root / "rerun")
    return year, work, fit, rerun


def _flags(folder):
    """(yyyymmdd, hhmm) -> (qc1, qc2, qc3) of the records of a run."""
    records = read_record_file(folder / "skyflag.all")
    titles = ["Date", "Time", "qc1", "qc2", "qc3"]
    values = records.read(titles, range(len(records)))
    return {(int(d), int(t)): flags for d, t, *flags in zip(*(values[title] for title in titles))}


def _share(flags, moments, flag):
    """Of the records at the given moments, the share whose flag (1, 2 or 3 for qc1 to qc3) is 2: beyond the
    configurable maximum."""
    found = [flags[m][flag - 1] == 2 for m in moments if m in flags]
    assert found
    return np.mean(found)


def test_the_fit_flags_the_faults_and_leaves_the_good_extremes(fitted_year):
    year, work, _, rerun = fitted_year
    high_sun = year.zenith < 60
    step, tracker = year.moments(year.calibration_step & high_sun), year.moments(year.tracker_off & high_sun)
    enhanced, shaded = year.moments(year.enhanced), year.moments(year.shaded)
    before, after = _flags(work), _flags(rerun)
    # the generic limits flag few of the faults; the fitted ones nearly all of them at a high sun
    assert _share(before, step, 1) < 0.2 and _share(before, tracker, 2) < 0.2
    assert _share(after, step, 1) > 0.9 and _share(after, tracker, 2) > 0.9
    # neither the cloud enhancement nor the shaded hour (a low direct value, which no maximum can catch) is flagged
    assert _share(after, enhanced, 1) == _share(after, enhanced, 2) == _share(after, shaded, 1) == 0
    assert _share(after, shaded, 3) == 0


def test_the_table_shows_the_evidence_of_each_fitted_limit(fitted_year):
    _, work, fit, _ = fitted_year
    rows = _rows(fit.stdout)
    for name in ("CGSWmax", "CDifmax"):
        fields = rows[name].split()
        newly, false_alarms = int(fields[4]), float(fields[5].rstrip("%"))
        in_sample, out_of_sample = float(fields[-2].rstrip("%")), float(fields[-1].rstrip("%"))
        assert newly > 500 and false_alarms <= 10 and 0.5 <= out_of_sample / in_sample <= 2, rows[name]
    assert "no suspect record lies between the floor and the generic value" in rows["CDirmax"]
    page = (work / "plots" / "fit" / "index.html").read_text()
    assert all(f'src="{p.name}"' in page for p in (work / "plots" / "fit").glob("*.png"))
    assert "false alarms" in page and "Evidence and floors" in page


def test_the_new_configuration_changes_only_the_fitted_rows_and_passes_the_programs_checks(fitted_year):
    _, work, fit, rerun = fitted_year
    old = (work / "skyflag.cnf").read_text().splitlines()
    new = (rerun / "skyflag.cnf").read_text().splitlines()
    changed = [i for i, (a, b) in enumerate(zip(old, new)) if a != b]
    assert len(old) == len(new) and [old[i][:6] for i in changed] == ["1.2 1.", "0.75 0"]
    assert all("fitted by evidence" in new[i] for i in changed)
    assert "WARNING" not in (rerun / "console.txt").read_text()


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


def _regime_folder(tmp_path, parameters):
    folder = tmp_path / "regimes"
    folder.mkdir()
    (folder / "cluster.csv").write_text('"stn","lat","lon","Group"\n"abc",37.7,-105.9,"1"\n')
    (folder / "cluster_parameter.csv").write_text(parameters)
    return ["--regime-limits", folder]


BAD_INPUTS = [
    # (arguments made in tmp_path, exit status, words of the message)
    (lambda t: [_station(t / "a", "long-extras.all"), _station(t / "b", "long-extras.all", "x\n1\n")], 3,
     "ends before the entry"),
    (_another_site, 5, "different sites or settings: slat 37.7"),
    (lambda t: [_station(t / "a", "short-plain.qdat")], 4, "only short records"),
    (lambda t: [_header_only(_station(t / "a", "long-plain.all"))], 4, "no records"),
    (lambda t: [_station(t / "a")], 4, "no record files"),
    (lambda t: [_station(t / "a", "long-extras.all"), "--regime-limits", t / "none"], 3, "none: no such directory"),
    (lambda t: [_station(t / "a", "long-extras.all"), *_regime_folder(t, '"Cluster_Name","gh_a"\n1,1.0\n')], 3,
     "cluster_parameter.csv: line 2: no number in column gh_b"),
]


@pytest.mark.parametrize("make, status, words", BAD_INPUTS)
def test_bad_input_gives_a_clear_message_and_writes_nothing(tmp_path, make, status, words):
    arguments = make(tmp_path)
    before = sorted(p for p in tmp_path.rglob("*"))
    result = run_fit(*arguments)
    assert (result.returncode, result.stdout) == (status, "")
    assert result.stderr.startswith("skyflag-fit: ") and words in result.stderr
    assert sorted(p for p in tmp_path.rglob("*")) == before


def test_a_reader_that_stops_reading_the_table_leaves_the_files_written(tmp_path):
    work = _station(tmp_path / "a", "long-extras.all")
    fit = subprocess.Popen([str(FIT), "-o", str(tmp_path / "new.cnf"), str(work)], stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, text=True)
    fit.stdout.close()  # before the fit prints its table
    assert (fit.wait(), fit.stderr.read()) == (0, "") and (tmp_path / "new.cnf").is_file()


def test_a_real_month_is_fitted_by_evidence_and_compared_with_its_regime(tmp_path):
    """January 2024 at Qiqihar (BSRN), from ../shared beside the source tree: imported, run and fitted. Every row
    is fitted within the false-alarm target and out of sample, or keeps its value and says why; the fit page
    compares with the published limits of the station's regime where they are shared too."""
    if not REAL_MONTH.is_file():
        pytest.skip(f"no real data at {REAL_MONTH}")
    _import([REAL_MONTH], tmp_path / "month")
    _run_skyflag(tmp_path / "month")
    fit = run_fit("-o", tmp_path / "fitted.cnf", tmp_path / "month")
    assert fit.returncode == 0, fit.stderr
    for name, line in _rows(fit.stdout).items():
        fields = line.split()
        assert "keeps its value: " in line or (float(fields[5].rstrip("%")) <= 10), line
    page = (tmp_path / "month" / "plots" / "fit" / "index.html").read_text()
    if (SOURCE.parent / "shared" / "anchors" / "climate-regime-limits").is_dir():
        assert "this site is station qiq, regime 5" in page
