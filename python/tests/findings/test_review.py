"""The scientist's verdicts: the review file read or refused with its line, the findings that keep a verdict, and
the verdicts carried into netCDF."""

import numpy as np
import pytest

import clean_days
import injections
import skyflag
from skyflag.findings.review import FALSE_ALARM, ReviewError, read_review, verdict_codes, verdict_of

HEADER = "first,last,quantity,verdict,cause,note\n"


@pytest.mark.parametrize("text, said", [
    ("first,last,verdict\n", "line 1: the first line must be the header first,last,quantity,verdict,cause,note"),
    (HEADER + "2016-01-05T18:00Z,2016-01-05T20:00Z,DIR,confirmed,tracker\n", "line 2: 5 fields, not the 6"),
    (HEADER + "# a comment\n2016-01-05 18:00,soon,DIR,confirmed,tracker,\n",
     "line 3: last 'soon' is not a time in ISO 8601"),
    (HEADER + "2016-01-05T20:00Z,2016-01-05T18:00Z,DIR,confirmed,tracker,\n", "line 2: last 2016-01-05T18:00Z is "
                                                                               "before first"),
    (HEADER + "2016-01-05T18:00Z,2016-01-05T20:00Z,DIR,maybe,,\n", "line 2: verdict 'maybe' is not one of"),
    (HEADER + "2016-01-05T18:00Z,2016-01-05T20:00Z,DIR,confirmed,,\n", "line 2: a confirmed fault needs its cause"),
    (HEADER + "2016-01-05T18:00Z,2016-01-05T20:00Z,DIR,confirmed,broken,\n", "one of night-offset, tracker"),
    (HEADER + "2016-01-05T18:00Z,2016-01-05T20:00Z,DIR,false-alarm,tracker,\n", "line 2: a false alarm has no cause"),
])
def test_a_review_file_that_cannot_be_read_is_refused_naming_its_line(tmp_path, text, said):
    path = tmp_path / "findings-review.csv"
    path.write_text(text)
    with pytest.raises(ReviewError, match=None) as refused:
        read_review(str(path))
    assert str(refused.value).startswith(f"{path}, line ") and said in str(refused.value)


def test_a_missing_review_file_has_no_verdicts(tmp_path):
    assert read_review(str(tmp_path)) == []


def test_a_finding_keeps_the_last_verdict_about_its_quantity_that_covers_half_of_it(tmp_path):
    path = tmp_path / "review.csv"
    path.write_text(HEADER + "2016-01-05T18:00Z,2016-01-05T19:00Z,DIR,confirmed,tracker,first look\n"
                             "2016-01-05T18:30Z,2016-01-05T20:00+01:00,DIR/DIF,false-alarm,,cleaning\n"
                             "2016-01-01T00:00,2016-01-31T23:59,,confirmed,unknown,\"a month, any quantity\"\n")
    verdicts = read_review(str(path))
    assert verdicts[1].last == verdicts[1].first + 30  # 20:00+01:00 is 19:00 UTC
    minute = verdicts[0].first
    assert verdict_of(verdicts[:2], minute, minute + 60, "DIR").verdict == "false-alarm"  # both match: the last
    assert verdict_of(verdicts[:1], minute, minute + 122, "DIR") is None  # 61 of 123 minutes: not half
    assert verdict_of(verdicts[:1], minute, minute + 121, "DIR").cause == "tracker"  # 61 of 122
    assert verdict_of(verdicts[:2], minute, minute + 60, "GSW") is None  # about other quantities
    assert verdict_of(verdicts, minute, minute + 60, "GSW").note == "a month, any quantity"


@pytest.fixture(scope="module")
def tracker_fault():
    settings = clean_days.site_settings()
    frame, span = injections.tracker_off(clean_days.clean_days(settings, "2016-01-01", 10), settings, "2016-01-05")
    return settings, frame, span


def test_findings_and_netcdf_carry_the_verdicts(tracker_fault, tmp_path):
    settings, frame, (first, last) = tracker_fault
    review = tmp_path / "findings-review.csv"
    review.write_text(HEADER + "2016-01-05T18:05Z,2016-01-05T20:05Z,DIR,confirmed,tracker,motor stalled\n"
                               "2016-01-08T00:00Z,2016-01-08T00:09Z,,false-alarm,,\n")
    result = skyflag.qc(frame, settings)
    table = skyflag.findings(result, settings, review=str(review))
    assert list(table[["cause", "verdict", "verdict_cause", "verdict_note"]].itertuples(index=False, name=None)) == [
        ("tracker", "confirmed", "tracker", "motor stalled")]
    dataset = skyflag.to_xarray(result, settings, review=str(review))
    codes = dataset["verdict_DIR"].values
    minutes = dataset["time"].values.astype("datetime64[m]").astype(np.int64)
    assert set(codes[(minutes >= first) & (minutes <= last)]) == {2}  # confirmed_tracker
    assert (codes[(minutes < first) | (minutes > last)] == 0).all()
    assert dataset["verdict_DIR"].attrs["flag_meanings"].split()[2] == "confirmed_tracker"
    assert "verdict_DIR" in dataset["DIR"].attrs["ancillary_variables"].split()
    assert (dataset["verdict"].values == FALSE_ALARM).sum() == 10
    assert verdict_codes(read_review(str(review)), minutes, {"GSW"}).keys() == {"verdict"}
