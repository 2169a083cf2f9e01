"""Episodes: the families read from the engine's table of flags, the runs of failing minutes with short gaps
bridged, the levels of one test in one episode, the tracker test across its two flags, spans joined, and the
findings the causes group."""

import numpy as np
import pandas as pd
import pytest

import skyflag
from skyflag import _memory_qc
from skyflag.findings.episodes import BRIDGE, episodes_of, join
from skyflag.findings.families import CODES, FAMILIES, TESTS, TRACKER
from skyflag.findings.minutes import Minutes
from skyflag.findings.survey import Survey

DAY_ZENITH, NIGHT_ZENITH = 40.0, 120.0


def test_every_failing_code_of_the_table_of_flags_has_a_family_and_a_test():
    counted = {(f["title"], code) for f in _memory_qc.flag_table() for code, _, _, counter, _ in f["codes"]
               if counter}
    assert set(CODES) == counted
    assert {c.family for c in CODES.values()} == set(FAMILIES)
    assert (CODES[("qc1", 5)].family, CODES[("qc3", 3)].family) == ("physically possible", "extremely rare")
    assert (CODES[("qc2", 9)].test, CODES[("qc3", 9)].test) == (TRACKER, TRACKER)
    assert CODES[("qc17", 3)].family == "pyrgeometer" and CODES[("qc10", 4)].family == "comparison"
    assert TESTS["qc10"].quantity == "LWdn"


def span(flags, start=0, zenith=DAY_ZENITH, values=None):
    """Minutes from start (minutes since 1970) with the given flag columns; values default to clean ones."""
    count = len(next(iter(flags.values())))
    values = values or {}
    return Minutes(np.arange(start, start + count), np.full(count, zenith), values, flags)


def runs(episodes):
    return [(e.test, e.first, e.last, e.minutes) for e in episodes]


@pytest.mark.parametrize("failing, expected", [
    ([0, 1, 2], [(0, 2, 3)]),
    ([0, BRIDGE], [(0, BRIDGE, 2)]),  # BRIDGE - 1 minutes between them bridged
    ([0, BRIDGE + 1], [(0, 0, 1), (BRIDGE + 1, BRIDGE + 1, 1)]),
    ([5, 6, 30, 31, 32], [(5, 6, 2), (30, 32, 3)]),
])
def test_failing_minutes_at_most_bridge_apart_are_one_episode(failing, expected):
    codes = np.zeros(40, dtype=np.int8)
    codes[failing] = 5
    assert runs(episodes_of(span({"qc1": codes}))) == [("qc1",) + e for e in expected]


def test_the_levels_of_one_test_are_one_episode_and_tests_apart_are_apart():
    qc10 = np.array([4, 2, 4, 2, 2, 0, 0, 0, 0, 0])  # above extremely rare and configurable maxima in turn
    qc12 = np.array([0, 0, 0, 0, 0, 0, 0, 3, 3, 0])  # another test of LWdn
    episodes = episodes_of(span({"qc10": qc10, "qc12": qc12}))
    assert sorted(runs(episodes)) == [("qc10", 0, 4, 5), ("qc12", 7, 8, 2)]
    assert next(e for e in episodes if e.test == "qc10").codes == {("qc10", 4): 2, ("qc10", 2): 3}
    assert next(e for e in episodes if e.test == "qc10").family == "comparison"


def test_the_tracker_test_sets_two_flags_and_is_one_episode_of_its_minutes():
    tracker = np.array([0, 9, 9, 9, 0])
    (episode,) = episodes_of(span({"qc2": tracker, "qc3": tracker}))
    assert (episode.test, episode.minutes, episode.family) == (TRACKER, 3, TRACKER)


def test_episodes_of_spans_that_follow_one_another_join_as_those_of_the_whole():
    rng = np.random.default_rng(3)
    codes = np.where(rng.random(3000) < 0.05, 3, 0).astype(np.int8)
    whole = runs(join(episodes_of(span({"qc1": codes}))))
    parts = [span({"qc1": codes[a:b]}, start=a) for a, b in ((0, 1000), (1000, 1997), (1997, 3000))]
    assert runs(join([e for p in parts for e in episodes_of(p)])) == whole


def test_night_offsets_are_one_finding_per_quantity_and_month_ranked_last():
    """Three nights of global 3 W/m2 below zero in January, one in February, and a daytime fault: the offsets are
    two findings after it."""
    survey = Survey()
    for day in ("2016-01-10", "2016-01-11", "2016-01-12", "2016-02-03"):
        start = int(pd.Timestamp(day).value // 60_000_000_000)
        survey.add(span({"qc1": np.full(300, 3)}, start, NIGHT_ZENITH, {"GSW": np.full(300, -3.0)}))
    start = int(pd.Timestamp("2016-02-04T12:00").value // 60_000_000_000)
    survey.add(span({"qc1": np.zeros(120), "qc2": np.zeros(120), "qc3": np.repeat([0, 5, 0], [45, 30, 45])}, start))
    findings = [f for f in survey.findings() if f.cause != "outage"]  # the days between the spans have no record
    assert [(f.cause, f.minutes, f.severity) for f in findings] == [
        ("unknown", 30, 5), ("night-offset", 900, 1), ("night-offset", 300, 1)]
    assert "on 3 nights" in findings[1].evidence and "mean -3.0 W/m2" in findings[1].evidence


def test_a_result_short_or_long_and_its_record_files_give_the_same_findings(example_run):
    settings = skyflag.Settings.read(example_run / "skyflag.cnf")
    from_files = skyflag.findings.of_run(str(example_run))
    long = skyflag.findings(skyflag.read_records(example_run / "skyflag.all", settings), settings)
    short = skyflag.findings(skyflag.read_records(example_run / "20160101.qdat", settings), settings)
    assert not from_files.empty
    pd.testing.assert_frame_equal(from_files, long)
    pd.testing.assert_frame_equal(from_files, short)
