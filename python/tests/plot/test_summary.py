"""Reading the flag-count summary skyflag.asc."""

import math

import pytest
from conftest import FIXTURES

from skyflag.summary import COUNTER_TITLES, read_summary


def test_counter_names_follow_the_header_line():
    header = (FIXTURES / "skyflag.asc").read_text().splitlines()[0]
    assert header.split() == ["date", *COUNTER_TITLES]


def test_rows_by_field_widths():
    summary = read_summary(FIXTURES / "skyflag.asc")
    assert list(summary.columns) == ["date", *COUNTER_TITLES]
    assert summary["date"].tolist() == [20160101, 20160102] and summary["date"].dtype == "int64"
    assert summary["nqc1"].tolist() == [0, 17]
    assert summary["tn9&10"].tolist() == [1440, 1440]  # its title ends one column right of its field
    assert summary["tc13"].tolist() == [1440, 1440]
    assert summary["totn"][0] == 1440
    assert math.isnan(summary["totn"][1])  # asterisks: too large for its field


def test_a_record_file_is_not_a_summary():
    with pytest.raises(ValueError):
        read_summary(FIXTURES / "short-plain.qdat")
