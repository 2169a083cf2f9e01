"""Which days get full plots: the --days argument and the choice it makes among the days of a run."""

from types import SimpleNamespace

import pytest

from skyflag.plot.findings_section import top_days
from skyflag.plot.selection import DEFAULT_DAY_LIMIT, DaySelection, choose_days, parse_days


@pytest.mark.parametrize("text, expected", [
    ("all", DaySelection("all")), ("flagged", DaySelection("flagged")), ("none", DaySelection("none")),
    ("20160105", DaySelection("dates", frozenset({20160105}))),
    ("20160105, 20160228-20160302", DaySelection("dates", frozenset({20160105, 20160228, 20160229, 20160301,
                                                                     20160302}))),
    ("2016-01-05", DaySelection("dates", frozenset({20160105}))),
    ("2016-02-29-2016-03-01,20160105", DaySelection("dates", frozenset({20160105, 20160229, 20160301}))),
])
def test_days_argument(text, expected):
    assert parse_days(text) == expected


@pytest.mark.parametrize("text, message", [
    ("some", "'some' is not a date"), ("2016015", "not a date"), ("20160230", "not a date"),
    ("20160105,", "'' is not a date"), ("20160110-20160105", "ends before it starts"),
    ("2016-1-5", "'2016-1-5' is not a date"), ("2016-02-30", "not a date"),
    ("2016-01-05-2016-01", "'2016-01-05-2016-01' is not a date"),
])
def test_bad_days_arguments_are_refused_with_a_reason(text, message):
    with pytest.raises(ValueError, match=message):
        parse_days(text)


def run_of(days, flagged_days):
    """yyyymmdd -> flagged records for a run of January days: flagged_days {day: count}, the others none."""
    return {20160100 + d: flagged_days.get(d, 0) for d in days}


def test_each_selection_chooses_its_days():
    run = run_of(range(1, 11), {2: 5, 7: 1})
    assert choose_days(DaySelection("all"), run).dates == tuple(range(20160101, 20160111))
    assert choose_days(DaySelection("none"), run).dates == ()
    assert choose_days(DaySelection("flagged"), run).dates == (20160102, 20160107)
    assert choose_days(DaySelection("default"), run).dates == (20160102, 20160107)
    asked = choose_days(DaySelection("dates", frozenset({20160103, 20160301})), run)
    assert (asked.dates, asked.unknown) == ((20160103,), (20160301,))


def test_by_default_only_the_most_flagged_days_are_drawn_and_the_page_says_so():
    counts = {d: 100 + d for d in range(1, 32)} | {31: 1, 5: 1, 6: 0}  # 30 days with flags; the 5th, 31st fewest
    run = run_of(range(1, 32), counts)
    limited = {**run, 20160201: 50, 20160202: 60, 20160203: 1000}
    chosen = choose_days(DaySelection("default"), limited)
    assert len(chosen.dates) == DEFAULT_DAY_LIMIT
    assert 20160203 in chosen.dates and 20160106 not in chosen.dates
    assert {20160105, 20160131} & set(chosen.dates) == set() and chosen.dates == tuple(sorted(chosen.dates))
    assert f"the {DEFAULT_DAY_LIMIT} days with the most flagged records, of 33 days with flags" in chosen.note
    assert "--days" in chosen.note
    assert len(choose_days(DaySelection("flagged"), limited).dates) == 33


def test_with_findings_the_default_draws_the_days_of_the_top_findings_not_the_most_flagged():
    run = run_of(range(1, 32), {**{d: 1000 for d in range(1, 11)}, 20: 3, 25: 1})  # January nights: many flags
    ranked = [SimpleNamespace(day=20160125), SimpleNamespace(day=20160120), SimpleNamespace(day=20160125),
              SimpleNamespace(day=20160103)]  # a day may show several findings
    top = (*top_days(ranked, 2), len(ranked))
    assert top == ([20160125, 20160120], 3, 4)
    chosen = choose_days(DaySelection("default"), run, top)
    assert chosen.dates == (20160120, 20160125)
    assert "Full plots of the days of the top 3 of 4 findings: 2 days (by default at most" in chosen.note
    assert len(choose_days(DaySelection("flagged"), run, top).dates) == 12  # the other choices stay as they were
    every = choose_days(DaySelection("default"), run, ([20160125], 1, 1))  # few findings: the most flagged fill in
    assert every.dates == tuple(sorted({20160125, 20160120, *range(20160101, 20160111)}))
    assert "1 day, and 11 days with the most flagged records besides" in every.note
