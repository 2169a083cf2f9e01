"""A station's report end to end (a generated month), the many-station index, the exit statuses, the progress bar
and the drawing on several processes."""

import datetime
import html
import os
import pty
import re
import shutil
import subprocess
from urllib.parse import unquote

import numpy as np
import pytest
from conftest import FIXTURES, TOOLS, run_plot_tool, skyflag_program
from matplotlib.colors import to_rgb
from matplotlib.image import imread

from skyflag.plot import carpets, month
from skyflag.plot.flags import CATEGORY_COLOURS, CATEGORY_NAMES, Worst, worst_categories
from skyflag.plot.parallel import Task, run_tasks
from skyflag.records import read_record_file
from skyflag.run.dates import to_date
from skyflag.run.table import merge
from skyflag.plot.time_axis import solar_axis

ASKED_DAYS = ("20160105", "20160110", "20160111")
LINK = re.compile(r'(?:href|src)="([^"#]*)"')


@pytest.fixture(scope="module")
def month_report(generated_month):
    result = run_plot_tool("--days", "20160105,20160110-20160111", generated_month, cwd=generated_month.parent)
    assert result.returncode == 0, result.stderr
    assert result.stderr == ""  # no progress bar when standard error is not a terminal
    return generated_month / "plots"


def links(page):
    return [unquote(target) for target in LINK.findall(page.read_text())]


def test_every_link_of_every_page_leads_to_a_file_of_the_report(month_report):
    pages = sorted(month_report.glob("*.html"))
    # index, December (its last evening on local mean solar time) and January, the days asked for
    assert len(pages) == 1 + 2 + len(ASKED_DAYS)
    for page in pages:
        for target in links(page):
            assert (month_report / target).is_file(), (page.name, target)


def test_every_day_is_at_most_two_clicks_from_the_index(month_report):
    one_click = {t for t in links(month_report / "index.html") if t.endswith(".html")}
    two_clicks = {t for page in one_click for t in links(month_report / page) if t.endswith(".html")}
    assert "month-201601.html" in one_click  # every day of January has its panel there
    assert {f"day-{d}.html" for d in ASKED_DAYS} <= one_click | two_clicks
    assert sorted(p.name for p in month_report.glob("day-*.html")) == [f"day-{d}.html" for d in ASKED_DAYS]
    month_page = (month_report / "month-201601.html").read_text()
    panels = re.findall(r'<a class="panel" style="left:([\d.]+)%;top:([\d.]+)%;width:([\d.]+)%;height:([\d.]+)%" '
                        r'href="([^"]+)"', month_page)
    assert [p[4] for p in panels] == [f"day-{d}.html" for d in ASKED_DAYS]
    width, height = month.figure_pixels(2016, 1)
    for left, top, wide, high, page in panels:  # on the panel of its day, in shares of the picture
        date = datetime.date(2016, 1, int(page[10:12]))
        box = month.panel_box(2016, 1, date)
        expected = (100 * box[0] / width, 100 * box[1] / height, 100 * (box[2] - box[0]) / width,
                    100 * (box[3] - box[1]) / height)
        np.testing.assert_allclose([float(left), float(top), float(wide), float(high)], expected, atol=1e-3)


def test_every_page_that_colours_flags_has_their_key_and_says_which_days_it_counts(month_report):
    key = re.compile(r'<p class="flagkey">.*?</p>')
    days = "A day runs from midnight to midnight of local mean solar time (UTC -7.06 h"
    for name in ("index.html", "month-201601.html", "day-20160105.html"):
        page = (month_report / name).read_text()
        shown = key.search(page)
        assert shown and all(f"{colour}\"></span>{html.escape(text)}" in shown.group(0)
                             for text, colour in zip(CATEGORY_NAMES, CATEGORY_COLOURS)), name
        assert days in page, name


def test_the_worst_flag_carpet_shows_each_record_in_its_own_pixels(month_report, generated_month):
    table = merge([read_record_file(generated_month / "skyflag.all")])
    worst = worst_categories(table)
    picture = imread(month_report / carpets.FLAGS_FILE)[..., :3]
    dates, minutes = solar_axis(-105.92, True).place(table["Date"], table["Time"])  # the site of skyflag.cnf
    rows_per_day = -(-carpets.MIN_DATA_HEIGHT // 32)  # 31 December (local mean solar time) to 31 January
    assert picture.shape[0] == carpets.TOP + 32 * rows_per_day + carpets.BOTTOM
    kinds = np.unique(worst)
    assert Worst.PASSED in kinds and len(kinds) >= 3  # passed and at least two kinds of failure
    for kind in kinds:
        record = np.flatnonzero(worst == kind)[len(np.flatnonzero(worst == kind)) // 2]
        day = (to_date(dates[record]) - datetime.date(2015, 12, 31)).days
        row = carpets.TOP + day * rows_per_day + rows_per_day // 2
        column = carpets.LEFT + int(minutes[record])
        assert np.allclose(picture[row, column], to_rgb(CATEGORY_COLOURS[kind]), atol=1 / 255), kind


def test_the_report_of_several_stations_and_the_index_that_links_them(example_run, tmp_path):
    for name in ("north", "south"):
        shutil.copytree(example_run, tmp_path / name, ignore=shutil.ignore_patterns("plots"))
    (tmp_path / "idle").mkdir()
    shutil.copy(FIXTURES / "skyflag.asc", tmp_path / "idle" / "skyflag.asc")
    (tmp_path / "broken").mkdir()  # its run failed in a batch: the header of its summary and the end of its log
    (tmp_path / "broken" / "skyflag.asc").write_bytes((FIXTURES / "skyflag.asc").read_bytes().split(b"\n")[0])
    (tmp_path / "broken" / "skyflag.log").write_text("---- standard error ----\nskyflag: error 8 (unexpected end "
                                                      "of file) in skyflag.cnf\n---- exit status 2 ----\n")
    (tmp_path / "north" / "plots" / "fit").mkdir(parents=True)
    (tmp_path / "north" / "plots" / "fit" / "index.html").write_text("<p>fit</p>")
    result = run_plot_tool("-o", "overview", "--days", "none", "north", "south", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    for name in ("north", "south"):
        assert (tmp_path / name / "plots" / "index.html").is_file()
    assert links(tmp_path / "overview" / "index.html") == ["../north/plots/index.html", "../south/plots/index.html"]
    assert "fit/index.html" in links(tmp_path / "north" / "plots" / "index.html")  # a fit page beside the report
    assert "fit/index.html" not in links(tmp_path / "south" / "plots" / "index.html")

    result = run_plot_tool("--index-only", "-o", "overview", "north", "idle", "broken", cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    index = (tmp_path / "overview" / "index.html").read_text()
    assert links(tmp_path / "overview" / "index.html") == ["../north/plots/index.html"]
    idle = re.search(r"<tr><th[^>]*>idle</th>.*?</tr>", index).group(0)
    assert "2,880" not in idle and "no report" in idle  # its totn overflowed in one row: no total
    broken = re.search(r"<tr><th[^>]*>broken</th>.*?</tr>", index).group(0)
    assert ("no data file finished (skyflag.asc holds no rows); the run in skyflag.log: exit 2, skyflag: error 8 "
            "(unexpected end of file) in skyflag.cnf; no report") in broken
    assert '<td class="r3" title="20 flags in 1440 records">1.39</td>' in index  # north: 20 eqc1 flags


@pytest.mark.parametrize("arguments, status, message", [
    (["--days", "someday"], 2, "'someday' is not a date"),
    (["--jobs", "0"], 2, "'0' is not a whole number"),
    (["--bogus"], 2, "unrecognized arguments"),
    (["missing.all"], 3, "missing.all: no such file or directory"),
    (["-o", "skyflag.asc/report", "skyflag.asc"], 3, "skyflag.asc/report: Not a directory"),
    (["skyflag.asc", "station"], 2, "either output files or working directories"),
    (["--index-only", "skyflag.asc"], 2, "--index-only needs the working directories"),
    (["empty"], 4, "no skyflag output files in"),
    (["headers"], 4, "no records to plot"),
], ids=["days", "jobs", "option", "missing", "unwritable", "mixed", "index of files", "no outputs", "no records"])
def test_bad_arguments_and_inputs_get_a_message_and_their_status(tmp_path, arguments, status, message):
    shutil.copy(FIXTURES / "skyflag.asc", tmp_path)
    for folder in ("station", "empty", "headers"):
        (tmp_path / folder).mkdir()
    (tmp_path / "headers" / "skyflag.all").write_bytes((FIXTURES / "long-extras.all").read_bytes().split(b"\n")[0])
    (tmp_path / "headers" / "skyflag.asc").write_bytes((FIXTURES / "skyflag.asc").read_bytes().split(b"\n")[0])
    result = run_plot_tool(*arguments, cwd=tmp_path)
    assert (result.returncode, result.stdout) == (status, "")
    assert message in result.stderr
    assert not (tmp_path / "plots").exists()


@pytest.mark.parametrize("quiet", [False, True])
def test_a_progress_bar_on_a_terminal_unless_quiet(example_run, tmp_path, quiet):
    terminal, other_end = pty.openpty()
    process = subprocess.Popen([str(TOOLS / "skyflag-plot"), "--days", "none", "-o", str(tmp_path / "out"),
                                *(["--quiet"] if quiet else [])], cwd=example_run, stdout=subprocess.PIPE,
                               stderr=other_end)
    os.close(other_end)
    shown = b""
    while True:
        try:
            chunk = os.read(terminal, 4096)
        except OSError:  # the other end closed
            break
        if not chunk:
            break
        shown += chunk
    output = process.communicate()[0]
    os.close(terminal)
    assert process.returncode == 0
    assert (b"drawing" in shown) != quiet
    assert (b"Open " in output) != quiet


def test_figures_are_drawn_on_several_processes_and_a_failing_one_is_reported(tmp_path):
    def draw(number):
        if number == 3:
            raise RuntimeError("no ink")
        (tmp_path / f"{number}.png").write_text(str(os.getpid()))

    finished = []
    tasks = [Task(f"figure {n}", lambda n=n: draw(n)) for n in range(8)]
    failures = run_tasks(tasks, 2, lambda: finished.append(1))
    assert len(finished) == 8
    assert [(name, "RuntimeError: no ink" in error) for name, error in failures] == [("figure 3", True)]
    assert sorted(p.name for p in tmp_path.iterdir()) == [f"{n}.png" for n in range(8) if n != 3]
    assert str(os.getpid()) not in {p.read_text() for p in tmp_path.iterdir()}  # drawn by the workers


def test_the_launcher_runs_from_any_folder(tmp_path):
    result = subprocess.run([str(TOOLS / "skyflag-plot"), "--help"], cwd=tmp_path, capture_output=True, text=True)
    assert result.returncode == 0
    assert "--index-only" in result.stdout and "exit status" in result.stdout


def test_the_report_reads_only_the_outputs_of_the_last_run_and_names_the_others(example_run, tmp_path):
    work = tmp_path / "station"
    shutil.copytree(example_run, work, ignore=shutil.ignore_patterns("plots"))  # modification times kept
    settings = (work / "skyflag.cnf").read_text()
    settings = settings.replace("1 1            dyflg,dnflg", "1 0            dyflg,dnflg")  # named after the entry
    settings = settings.replace("2              aflg", "0              aflg")  # no skyflag.all
    (work / "skyflag.cnf").write_text(settings)
    subprocess.run([str(skyflag_program())], cwd=work, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    result = run_plot_tool("--quiet", "--days", "none", cwd=work)
    assert result.returncode == 0, result.stderr
    assert result.stderr == (
        "skyflag-plot: left out ./skyflag.all: the last run wrote no skyflag.all (aflg 0 in SkyFlag.cnfread): left "
        "by an earlier run\n"
        "skyflag-plot: left out ./20160101.qdat: older than SkyFlag.cnfread of the last run: left by an earlier run\n")
    index = (work / "plots" / "index.html").read_text()
    assert "Read from: <code>./slv16001.qdat</code>, <code>./skyflag.asc</code>" in index
    assert "Left out, not written by the last run" in index and "<code>./20160101.qdat</code>" in index


def test_a_report_drawn_again_leaves_only_its_own_files_and_every_file_it_did_not_write(generated_station, tmp_path):
    station = generated_station(tmp_path / "station", 40)  # January and nine days of February
    assert run_plot_tool("--quiet", "--days", "20160105,20160205", cwd=station).returncode == 0
    report = station / "plots"
    (report / "fit").mkdir()
    (report / "fit" / "index.html").write_text("the fit page")
    (report / "notes.txt").write_text("a user's own file")
    earlier = {p.name for p in report.iterdir()}
    assert {"month-201602.html", "month-201602.png", "day-20160205.html"} <= earlier
    for name in ("skyflag.all", "skyflag.asc", "station.qdat"):
        (station / name).unlink()  # a run of January only
    (station / "data" / "station.dat").write_text(
        "".join((station / "data" / "station.dat").read_text().splitlines(keepends=True)[:2 + 31 * 1440]))
    subprocess.run([str(skyflag_program())], cwd=station, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   check=True)
    assert run_plot_tool("--quiet", "--days", "20160105", cwd=station).returncode == 0
    gone = earlier - {p.name for p in report.iterdir()}
    assert gone == {"month-201602.html", "month-201602.png", "day-20160205.html", "day-20160205-data.js",
                    "day-20160205-shortwave.png", "day-20160205-longwave.png"}
    assert (report / "fit" / "index.html").read_text() == "the fit page"
    assert (report / "notes.txt").exists()


def test_the_report_opens_with_the_findings_and_their_verdicts_and_draws_and_shades_their_days(example_run,
                                                                                            tmp_path):
    """The example's one finding: GSW below its extremely rare minimum at dusk (00:12 to 00:39 UTC, the evening of
    31 December in local mean solar time), which the scientist confirmed in the review file."""
    work = tmp_path / "station"
    shutil.copytree(example_run, work, ignore=shutil.ignore_patterns("plots"))
    (work / "findings-review.csv").write_text("first,last,quantity,verdict,cause,note\n2016-01-01T00:12Z,"
                                              "2016-01-01T00:39Z,GSW,confirmed,night-offset,dew on the dome\n")
    result = run_plot_tool("--quiet", work, cwd=tmp_path)
    assert result.returncode == 0, result.stderr
    index = (work / "plots" / "index.html").read_text()
    assert index.index("<h2>Findings</h2>") < index.index("Read from:") < index.index("<h2>Overview</h2>")
    row = re.search(r'<tr class="severity1">.*?</tr>', index).group(0)
    assert '<a href="day-20151231.html#finding-1">2016-01-01 00:12<br>to 2016-01-01 00:39</a>' in row
    assert "<td>confirmed (night-offset): dew on the dome</td></tr>" in row
    assert "Full plots of the days of the top 1 of 1 finding: 1 day (by default" in index
    day = (work / "plots" / "day-20151231.html").read_text()
    assert '<li id="finding-1"><b>#1</b> GSW, 2016-01-01 00:12 to 2016-01-01 00:39 UTC (shaded below)' in day
    data = (work / "plots" / "day-20151231-data.js").read_text()
    first, end = (17 * 60 + 8) / 60, (17 * 60 + 36) / 60  # 00:12 UTC - 7 h 4 min, a minute past 00:39 UTC
    assert f'"episodes":[[{round(first, 4)},{round(end, 4)},"#1 GSW night-offset",0]]' in data
