"""skyflag-batch --plots: with a stand-in for skyflag-plot that logs its calls, plots for the stations whose run
ended with 0, an index of all stations, a failed plot listed, and a resumed batch drawing only what is missing;
then once with the real skyflag-plot."""

import pytest
from test_batch import make_stations, read_network, run_batch, skyflag, station  # noqa: F401  (fixture)

STAND_IN = """#!/bin/sh
echo "$*" >>'{calls}'
if [ "$1 $2 $3" = "--quiet -j 1" ]; then
    case "$4" in *"station 02") echo "drawing went wrong" >&2; echo "cannot draw" >&2; exit 1;; esac
    mkdir -p "$4/plots" && echo plots >"$4/plots/index.html"
elif [ "$1" = --index-only ] && [ "$2" = -o ]; then
    folder=$3
    shift 3
    mkdir -p "$folder" && printf '%s\\n' "$@" >"$folder/index.html"
else
    exit 64
fi
"""


@pytest.fixture
def plot_tool(tmp_path):
    tool = tmp_path / "skyflag-plot"
    tool.write_text(STAND_IN.format(calls=tmp_path / "calls"))
    tool.chmod(0o755)
    return tool


def calls(tmp_path):
    lines = (tmp_path / "calls").read_text().splitlines()
    (tmp_path / "calls").unlink()
    return sorted(lines)


def test_plots_of_finished_stations_and_their_index(skyflag, plot_tool, tmp_path):  # noqa: F811
    root = tmp_path / "stations"
    directories = make_stations(root, 4)
    (station(root, 4) / "skyflag.dir").write_text("slv16999.dat\n")
    summary = tmp_path / "summary"
    result = run_batch("--plots", "--skyflag", skyflag, "--skyflag-plot", plot_tool, "-o", summary, *directories)
    assert result.returncode == 1
    index = f"--index-only -o {summary / 'plots'} {' '.join(map(str, directories))}"
    assert calls(tmp_path) == sorted([f"--quiet -j 1 {d}" for d in directories[:3]] + [index])
    assert (summary / "plots" / "index.html").read_text().splitlines() == list(map(str, directories))
    assert (summary / "failed.txt").read_text() == (
        f"{station(root, 4)}\texit 2\tskyflag: error 1 (cannot open file) in data/slv16999.dat\n"
        f"{station(root, 2)}\tplots exit 1\tcannot draw\n")
    assert f"skyflag-plot: {station(root, 2)}: drawing went wrong" in result.stderr
    assert [row[-1] for row in read_network(summary)[1:]] == ["0", "0", "0", "2"]

    resumed = run_batch("--resume", "--plots", "--skyflag", skyflag, "--skyflag-plot", plot_tool, "-o", summary)
    assert resumed.returncode == 1
    assert calls(tmp_path) == sorted([f"--quiet -j 1 {station(root, 2)}", index])


def test_real_plot_tool_draws_a_station_and_the_index(skyflag, tmp_path):  # noqa: F811
    directory, = make_stations(tmp_path, 1)
    result = run_batch("--plots", "--skyflag", skyflag, "-o", tmp_path / "summary", directory)
    assert result.returncode == 0, result.stderr
    assert (directory / "plots" / "day-20160101-shortwave.png").is_file()
    index = (tmp_path / "summary" / "plots" / "index.html").read_text()
    assert 'href="../../station%2001/plots/index.html"' in index
