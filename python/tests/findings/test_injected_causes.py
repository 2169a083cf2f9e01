"""Each cause shown, not asserted: a fault injected into clean made-up days is found, with that cause, and nothing
else is; the clean days alone give no finding."""

import pytest

import clean_days
import injections
import skyflag

SKIES = ["clear", "broken", "clear", "overcast", "clear", "clear", "broken"]


@pytest.fixture(scope="module")
def site():
    return clean_days.site_settings(40.0, -105.0, 1600.0)


@pytest.fixture(scope="module")
def clean(site):
    """Two winter months at the site, mostly clear, some broken cloud, an overcast day a week."""
    return clean_days.clean_days(site, "2016-01-01", 60, SKIES * 9)


def findings_of(frame, site):
    return skyflag.findings(skyflag.qc(frame, site), site)


def overlaps(row, span):
    minutes = (row.first.value // 60_000_000_000, row.last.value // 60_000_000_000)
    return minutes[0] <= span[1] and minutes[1] >= span[0]


def test_clean_days_give_no_finding(clean, site):
    assert findings_of(clean, site).empty


INJECTIONS = {
    "tracker off two hours at midday": (
        "tracker", lambda f, s: injections.tracker_off(f, s, "2016-01-05")),
    "pyrheliometer off the sun two hours, the diffuse still shaded": (
        "tracker", lambda f, s: injections.tracker_off(f, s, "2016-01-05", diffuse_unshaded=False)),
    "clock 15 minutes late for a week": (
        "clock", lambda f, s: injections.clock_late(f, "2016-01-10", days=7, late=15)),
    "an obstacle over 10 degrees of azimuth for two weeks": (
        "shading", lambda f, s: injections.shading(f, s, "2016-01-15", days=14, azimuths=(140.0, 150.0))),
    "global 6 % low for a month": (
        "calibration", lambda f, s: injections.global_low(f, "2016-01-20", days=30, share=0.06)),
}


@pytest.mark.parametrize("name", INJECTIONS)
def test_an_injected_fault_is_one_finding_with_its_cause(clean, site, name):
    cause, inject = INJECTIONS[name]
    frame, span = inject(clean, site)
    table = findings_of(frame, site)
    assert list(table["cause"]) == [cause], table[["first", "last", "cause", "evidence"]].to_string()
    assert overlaps(next(table.itertuples()), span)


def test_a_frosted_dome_on_three_winter_mornings_is_found_each_morning(clean, site):
    mornings = ["2016-01-07", "2016-01-12", "2016-01-25"]
    frame, spans = injections.frosted_dome(clean, site, mornings)
    table = findings_of(frame, site)
    assert list(table["cause"]) == ["dome"] * 3
    for span in spans:
        assert any(overlaps(row, span) for row in table.itertuples())
    assert "the global low against direct + diffuse" in table["evidence"][0]


def test_the_clock_finding_gives_the_shift_in_minutes(clean, site):
    frame, _ = injections.clock_late(clean, "2016-01-10", days=7, late=15)
    evidence = findings_of(frame, site)["evidence"][0]
    assert "15.0 minutes before solar noon" in evidence and "the record's clock 15 minutes late" in evidence
