"""skyflag-batch --plots: with a stand-in for skyflag-plot that logs its calls, plots for the stations whose run
ended with 0, an index of all stations, a failed plot listed, a resumed batch drawing only what is missing, and a
batch interrupted while drawing that is resumed without the option; then once with the real skyflag-plot."""

import signal
import subprocess
import time

import pytest
from test_batch import BATCH, make_stations, read_network, run_batch, skyflag, station  # noqa: F401  (fixture)

STAND_IN = """#!/bin/sh
echo "$*" >>'{calls}'
if [ "$1 $2 $3" = "--quiet -j 1" ]; then
    case "$4" in *"station 02") echo "drawing went wrong" >&2; echo "cannot draw" >&2; exit 1;; esac
    case "$4" in *"station 03") [ ! -e '{slow}' ] || {{ : >'{slow}.started'; sleep 60; }};; esac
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
    tool.write_text(STAND_IN.format(calls=tmp_path / "calls", slow=tmp_path / "slow"))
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
    assert [row[-2] for row in read_network(summary)[1:]] == ["0", "0", "0", "2"]

    resumed = run_batch("--resume", "--plots", "--skyflag", skyflag, "--skyflag-plot", plot_tool, "-o", summary)
    assert resumed.returncode == 1
    assert calls(tmp_path) == sorted([f"--quiet -j 1 {station(root, 2)}", index])


def test_real_plot_tool_draws_a_station_and_the_index(skyflag, tmp_path):  # noqa: F811
    directory, = make_stations(tmp_path, 1)
    result = run_batch("--plots", "--skyflag", skyflag, "-o", tmp_path / "summary", directory)
    assert result.returncode == 0, result.stderr
    # the example's flagged minutes (its finding) lie in the evening of 31 December, local mean solar time
    assert (directory / "plots" / "day-20151231-shortwave.png").is_file()
    index = (tmp_path / "summary" / "plots" / "index.html").read_text()
    assert 'href="../../station%2001/plots/index.html"' in index


def test_interrupted_plots_are_no_failures_and_a_resume_draws_them(skyflag, plot_tool, tmp_path):  # noqa: F811
    root = tmp_path / "stations"
    directories = make_stations(root, 3)
    (station(root, 2) / "skyflag.dir").write_text("slv16999.dat\n")  # no plots to draw there
    summary = tmp_path / "summary"
    (tmp_path / "slow").write_text("")  # station 03 draws until the batch is interrupted
    command = [BATCH, "-j", 1, "--plots", "--skyflag", skyflag, "--skyflag-plot", plot_tool, "-o", summary,
               *directories]
    batch = subprocess.Popen(list(map(str, command)), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    for _ in range(3000):
        if (tmp_path / "slow.started").exists():
            break
        time.sleep(0.02)
    batch.send_signal(signal.SIGINT)
    output, errors = batch.communicate(timeout=60)
    assert batch.returncode == 128 + signal.SIGINT, errors
    assert output == (f"skyflag-batch: 2 of 3 directories ended with 0; results in {summary / 'network.csv'}; 1 "
                      f"failures listed in {summary / 'failed.txt'}; interrupted while drawing the plots: 1 of 2 "
                      "directories have theirs (--resume draws the rest)\n")
    assert (summary / "failed.txt").read_text() == (
        f"{station(root, 2)}\texit 2\tskyflag: error 1 (cannot open file) in data/slv16999.dat\n")
    assert calls(tmp_path) == sorted(f"--quiet -j 1 {d}" for d in (directories[0], directories[2]))

    (tmp_path / "slow").unlink()
    resumed = run_batch("--resume", "--skyflag", skyflag, "--skyflag-plot", plot_tool, "-o", summary)
    assert resumed.returncode == 1
    assert "skyflag-batch: the batch was started with --plots, so its plots are drawn as well\n" in resumed.stderr
    index = f"--index-only -o {summary / 'plots'} {' '.join(map(str, directories))}"
    assert calls(tmp_path) == sorted([f"--quiet -j 1 {station(root, 3)}", index])
    assert (summary / "failed.txt").read_text() == (
        f"{station(root, 2)}\texit 2\tskyflag: error 1 (cannot open file) in data/slv16999.dat\n")
