"""The plots of the bundled example's outputs: each one drawn, a PNG of its size, not blank, shown on its page. The
example's one day of UTC records spans two days of local mean solar time at its site (105.92 degrees west): the
evening of 31 December, which holds its flagged records, and 1 January."""

import struct
import subprocess
import sys

import numpy as np
import pytest
from conftest import FIXTURES, TOOLS, run_plot_tool
from matplotlib.image import imread

from skyflag import _memory_qc
from skyflag.plot import carpets, daily, day_chart, drawing, heatmap, month, plots, ratios
from skyflag.plot.drawing import pixel_size
from skyflag.plot.flags import TEST_FLAGS, Worst, code_category
from skyflag.records import read_record_file
from skyflag.run.table import RecordTable, RunRecords, merge
from skyflag.plot.time_axis import solar_axis, utc_axis

ONE_DAY_CARPET = (carpets.LEFT + carpets.DATA_WIDTH + carpets.RIGHT,
                  carpets.TOP + carpets.MIN_DATA_HEIGHT + carpets.BOTTOM)
EXAMPLE_PLOTS = {
    "day-20151231-shortwave.png": pixel_size(*daily.SIZE),
    "day-20151231-longwave.png": pixel_size(*daily.SIZE),
    "run-ratios.png": pixel_size(*ratios.SIZE),
    "run-flag-counts.png": pixel_size(*heatmap.figure_size(1)),
    "month-201512.png": month.figure_pixels(2015, 12),
    "month-201601.png": month.figure_pixels(2016, 1),
    **{name: ONE_DAY_CARPET for name in ["carpet-flags.png"] + [carpets.file_name(q[0]) for q in carpets.QUANTITIES]},
}
PAGES = {  # page: the pictures it shows
    "index.html": ["carpet-flags.png", *(carpets.file_name(q[0]) for q in carpets.QUANTITIES), "run-ratios.png",
                   "run-flag-counts.png"],
    "month-201512.html": ["month-201512.png"],
    "month-201601.html": ["month-201601.png"],
    "day-20151231.html": ["day-20151231-shortwave.png", "day-20151231-longwave.png"],
}


@pytest.fixture(scope="module")
def example_plots(example_run):
    result = run_plot_tool(cwd=example_run)
    assert result.returncode == 0, result.stderr
    return example_run / "plots"


def png_size(path):
    data = path.read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR"
    return struct.unpack(">II", data[16:24])


@pytest.mark.parametrize("name", EXAMPLE_PLOTS)
def test_each_plot_is_a_png_of_its_size_and_not_blank(example_plots, name):
    path = example_plots / name
    assert png_size(path) == EXAMPLE_PLOTS[name]
    pixels = imread(path).reshape(-1, 4)
    assert len(np.unique(pixels, axis=0)) > 50


def test_every_plot_is_shown_on_its_page_and_the_index_has_the_summary_table(example_plots):
    for page, pictures in PAGES.items():
        text = (example_plots / page).read_text()
        for name in pictures:
            assert f'src="{name}"' in text, (page, name)
    index = (example_plots / "index.html").read_text()
    assert "<th>20160101</th>" in index and ">totn</th>" in index
    assert sorted(p.name for p in example_plots.glob("*.png")) == sorted(EXAMPLE_PLOTS)
    assert sorted(p.name for p in example_plots.glob("*.html")) == sorted(PAGES)


def test_short_records_given_as_arguments_into_a_chosen_folder(example_run):
    result = run_plot_tool("20160101.qdat", "-o", "short-plots", cwd=example_run)
    assert result.returncode == 0, result.stderr
    folder = example_run / "short-plots"
    assert "run-flag-counts.png" not in {p.name for p in folder.glob("*.png")}  # no summary given
    assert {"day-20151231-longwave.png", "day-20151231-shortwave.png", "run-ratios.png"} <= {
        p.name for p in folder.glob("*.png")}
    assert "index.html" in result.stdout


def test_missing_values_are_gaps_not_numbers(tmp_path):
    table = merge([read_record_file(FIXTURES / "short-extras.qdat")])  # GSW and ClrSW of -9999.0 among them
    hours, axis = table.hours(), utc_axis()
    for figure in (daily.draw_shortwave(table, hours, 20160101, axis, tmp_path / "s.png"),
                   daily.draw_longwave(table, hours, 20160101, axis, tmp_path / "l.png"),
                   ratios.draw_ratios(ratios.ratio_summary(table), [table], tmp_path / "r.png", "ratios")):
        for axes in figure.axes:
            assert axes.get_ylim()[0] > -999
            for line in axes.lines:
                assert not (np.asarray(line.get_ydata(), dtype=float) <= -999).any()


def _forget_kept_figures(monkeypatch):
    monkeypatch.setattr(drawing, "_kept", {})


@pytest.mark.parametrize("first, then", [("short-extras.qdat", "short-plain.qdat"),
                                         ("short-plain.qdat", "short-extras.qdat")])
def test_a_page_drawn_into_a_kept_figure_matches_one_drawn_anew(tmp_path, monkeypatch, first, then):
    """A drawing process keeps its figures: what an earlier page drew into them (other curves, markers, limits,
    frames, labels and time axis) leaves nothing behind."""
    runs = {name: RunRecords([read_record_file(FIXTURES / name)]) for name in (first, then)}
    pages = {
        "shortwave": lambda records, axis, path: daily.draw_shortwave(records.table(), records.table().hours(),
                                                                      20160101, axis, path),
        "longwave": lambda records, axis, path: daily.draw_longwave(records.table(), records.table().hours(),
                                                                    20160101, axis, path),
        "month": lambda records, axis, path: plots._draw_month(records, axis, 2016, 1,
                                                                {20160101} if axis.shifted else set(), path),
    }
    axes = {first: solar_axis(-105.9, True), then: utc_axis()}
    for name, draw in pages.items():
        _forget_kept_figures(monkeypatch)
        draw(runs[then], axes[then], tmp_path / "anew.png")
        _forget_kept_figures(monkeypatch)
        draw(runs[first], axes[first], tmp_path / "before.png")
        draw(runs[then], axes[then], tmp_path / "kept.png")
        assert not np.array_equal(imread(tmp_path / "before.png"), imread(tmp_path / "anew.png")), name
        assert np.array_equal(imread(tmp_path / "kept.png"), imread(tmp_path / "anew.png")), name


class InMemory:
    """The records of a run held in a table, as RunRecords serves them."""

    def __init__(self, table):
        self._table = table

    def table(self, low, high):
        return self._table.select((self._table["Date"] >= low) & (self._table["Date"] < high))


def half_hourly(days):
    """Dates and times of a record every half hour of the days given, and those records in memory."""
    dates = np.repeat(days, 48).astype(float)
    times = np.tile([h * 100 + m for h in range(24) for m in (0, 30)], len(days)).astype(float)
    return dates, times, InMemory(RecordTable([], np.zeros(len(dates), int), np.arange(len(dates)),
                                              {"Date": dates, "Time": times}))


@pytest.mark.parametrize("east_longitude", [179.9, 124.5, -105.9, -179.9])
def test_a_month_page_gets_the_records_its_month_has_on_the_time_axis(monkeypatch, east_longitude):
    """On local mean solar time the first or last hours of the neighbouring months' days belong to a month."""
    days = [20151231, 20160101, 20160131, 20160201, 20160229, 20160301, 20160331]
    dates, times, records = half_hourly(days)
    axis = solar_axis(east_longitude, True)
    drawn = {}
    monkeypatch.setattr(month, "draw_month", lambda records, categories, d, m, axis, year, number, *rest:
                        drawn.update({(year, number): (d, m)}))
    placed_dates, placed_minutes = axis.place(dates, times)
    for year, number in ((2016, 1), (2016, 2), (2016, 3)):
        plots._draw_month(records, axis, year, number, set(), None)
        chosen = placed_dates // 100 == year * 100 + number
        assert np.array_equal(drawn[year, number][0], placed_dates[chosen])
        assert np.array_equal(drawn[year, number][1], placed_minutes[chosen])


@pytest.mark.parametrize("east_longitude", [179.9, 124.5, 0.0, -105.9, -179.9])
def test_a_day_page_gets_the_records_its_day_has_on_the_time_axis(monkeypatch, tmp_path, east_longitude):
    """A day of local mean solar time holds the records of two dates of the Time column, across a new year too."""
    days = [20151230, 20151231, 20160101, 20160102]
    dates, times, records = half_hourly(days)
    axis = solar_axis(east_longitude, True)
    drawn = {}
    monkeypatch.setattr(plots, "write_day_data", lambda table, hours, date, *rest: drawn.update(
        {date: (table["Date"] * 10000 + table["Time"], hours)}))
    placed_dates, placed_minutes = axis.place(dates, times)
    for date in (20151231, 20160101):
        plots._draw_day(records, date, axis, str(tmp_path))
        chosen = placed_dates == date
        assert chosen.sum() == 48
        assert np.array_equal(drawn[date][0], (dates * 10000 + times)[chosen])
        assert np.array_equal(drawn[date][1], placed_minutes[chosen] / 60)


def test_a_gap_in_the_records_breaks_the_curve():
    x = np.array([0.0, 1.0, 2.0, 10.0, 11.0])
    y = np.array([1.0, 2.0, np.nan, 4.0, 5.0])
    from skyflag.plot.drawing import break_at_gaps
    gapped_x, gapped_y = break_at_gaps(x, y)
    assert np.isnan(gapped_x[3]) and np.isnan(gapped_y[3])
    assert list(gapped_x[[0, 1, 2, 4, 5]]) == [0, 1, 2, 10, 11]


def test_without_matplotlib_the_tool_says_what_to_install():
    script = ("import runpy, sys; sys.modules['matplotlib'] = None; sys.argv = ['skyflag-plot'];"
              f"runpy.run_path({str(TOOLS / 'skyflag-plot')!r}, run_name='__main__')")
    result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True)
    assert result.returncode == 1
    assert "apt-get install python3-matplotlib" in result.stderr


def test_without_output_files_the_tool_fails(tmp_path):
    result = run_plot_tool(cwd=tmp_path)
    assert result.returncode == 4
    assert "no skyflag output files" in result.stderr
    assert not (tmp_path / "plots").exists()


@pytest.mark.parametrize("name, limit", [("skyflag.all", -2.0), ("20160101.qdat", None)], ids=["long", "short"])
def test_a_day_chart_names_each_failed_test_of_a_minute_and_the_limit_it_crossed(example_run, name, limit):
    """The example's GSW of -2.2 W/m² at 00:15 UTC is below its extremely rare minimum of -2: the chart names the
    test, the code's meaning and the limit from the engine's table of flags, and the limit's value where the records
    hold it (long records)."""
    table = merge([read_record_file(example_run / name)])
    data = day_chart.day_data(table, table.hours(), 20160101, utc_axis())
    minute = next(mark for mark in data["flags"] if mark[0] == 0.25)
    assert minute[1:] == [Worst.EXTREMELY_RARE, 15, [[TEST_FLAGS.index("qc1"), 3, limit]]]
    engine = next(flag for flag in _memory_qc.flag_table() if flag["title"] == "qc1")
    assert data["tests"][TEST_FLAGS.index("qc1")] == {
        "flag": "qc1", "test": engine["test"],
        "codes": {str(c[0]): [c[2], code_category("qc1", c[0]), c[4]] for c in engine["codes"] if c[0] > 0}}
