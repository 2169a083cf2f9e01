"""Reading the fixed-layout QC record files: both variants, extra columns, missing values and asterisks."""

import math

import numpy as np
import pytest
from conftest import FIXTURES

from skyflag.records import (LONG_TITLE_TEXT, LONG_TITLES, SHORT_TITLE_TEXT, SHORT_TITLES, NotRecordFile,
                                  extra_titles, parse_records, read_record_file)

EXAMPLE_EXTRAS = ["SZAnet", "RHraw", "WindSpd", "WindDir"]


@pytest.mark.parametrize("name, variant, times, extras", [
    ("short-extras.qdat", "short", [0, 1900, 2300], EXAMPLE_EXTRAS),
    ("long-extras.all", "long", [600, 1900], EXAMPLE_EXTRAS),
    ("short-plain.qdat", "short", [1900], []),
    ("long-plain.all", "long", [1900], []),
])
def test_variant_records_and_extra_columns(name, variant, times, extras):
    records = read_record_file(FIXTURES / name)
    assert records.variant == variant
    assert set(records.columns) == set(SHORT_TITLES if variant == "short" else LONG_TITLES)
    assert list(records.columns["Date"]) == [20160101] * len(times)
    assert list(records.columns["Time"]) == times
    assert list(records.extras) == extras


MISSING = math.nan
VALUES = [
    # (file, record, title, value): missing markers and asterisks read as missing, flags keep -1
    ("short-extras.qdat", 1, "GSW", MISSING),  # -9999.0
    ("short-extras.qdat", 0, "ClrSW", MISSING),  # -9999.0 at night
    ("short-extras.qdat", 1, "SWup", 12345678.9),  # a value filling its whole field
    ("short-extras.qdat", 1, "DIR", 525.8),  # its neighbours on both sides
    ("short-extras.qdat", 1, "LWdn", 182.8),
    ("short-extras.qdat", 0, "qc7", -1),
    ("short-extras.qdat", 0, "gflg", 1),
    ("short-extras.qdat", 2, "Z", 81.7),
    ("short-extras.qdat", 2, "AU", 0.98331),
    ("short-extras.qdat", 2, "GSWCorr", 9.4),
    ("short-extras.qdat", 2, "WindSpd", MISSING),  # asterisks in an extra column
    ("short-extras.qdat", 2, "RHraw", 43.7),
    ("short-extras.qdat", 2, "WindDir", 308.6),
    ("long-extras.all", 1, "CGSWmax", MISSING),  # asterisks in a limit
    ("long-extras.all", 1, "CDifmax", 479.8),
    ("long-extras.all", 1, "qc5", MISSING),  # asterisks in a flag
    ("long-extras.all", 1, "qc6", 0),
    ("long-extras.all", 0, "G/S min", MISSING),  # -9999.000 with the sun far below the horizon
    ("long-extras.all", 1, "G/S min", 0.92),
    ("long-extras.all", 1, "DRmax", 1.05),
    ("long-extras.all", 1, "RLim", 38.7),
    ("long-extras.all", 1, "SZAnet", 60.69),
    ("long-plain.all", 0, "RLim", 38.7),  # last field of a line without extra columns
    ("short-plain.qdat", 0, "GSWCorr", 9.9),
]


@pytest.mark.parametrize("name, index, title, expected", VALUES)
def test_field_values(name, index, title, expected):
    records = read_record_file(FIXTURES / name)
    value = {**records.columns, **records.extras}[title][index]
    if math.isnan(expected):
        assert math.isnan(value)
    else:
        assert value == pytest.approx(expected)


@pytest.mark.parametrize("value, expected", [
    ("   -9999.0", MISSING), ("    -999.0", MISSING), ("    -998.9", -998.9), ("      -0.0", 0.0),
    ("**********", MISSING), ("          ", MISSING),
])
def test_missing_markers_of_a_value_field(value, expected):
    line = (b"20160101    1200" + b"       1.0" + value.encode()).ljust(len(SHORT_TITLE_TEXT))
    columns, _ = parse_records([line], "short")
    assert columns["BESW"][0] == 1.0
    if math.isnan(expected):
        assert math.isnan(columns["GSW"][0])
    else:
        assert columns["GSW"][0] == pytest.approx(expected)


@pytest.mark.parametrize("header, variant, titles", [
    (SHORT_TITLE_TEXT + "    ABCDEFGH    12345678", "short", ["ABCDEFGH", "12345678"]),
    (LONG_TITLE_TEXT + "     ABCDEFGH    12345678", "long", ["ABCDEFGH", "12345678"]),  # one blank more
    (SHORT_TITLE_TEXT + "    SZAnet              ", "short", ["SZAnet", ""]),
    (LONG_TITLE_TEXT, "long", []),
], ids=["short", "long", "blank title", "long without extras"])
def test_extra_titles_by_their_widths(header, variant, titles):
    assert extra_titles(header, variant) == titles


def test_extra_columns_without_or_with_repeated_titles_get_distinct_names():
    # An extra column titled like a field of the record (RH) would otherwise replace it in read_records.
    line = b"20160101    1200".ljust(len(SHORT_TITLE_TEXT)) + b"      1.0000      2.0000      3.0000      4.0000"
    _, extras = parse_records([line], "short", ["SZA", "", "SZA", "RH"])
    assert {name: list(values) for name, values in extras.items()} == {"SZA": [1.0], "extra 2": [2.0],
                                                                       "SZA (3)": [3.0], "RH (4)": [4.0]}


def test_record_lines_longer_than_the_header_keep_their_extra_values():
    lines = [b"20160101    1200".ljust(len(SHORT_TITLE_TEXT)) + b"     -9999.0"]
    _, extras = parse_records(lines, "short", [])
    assert list(extras) == ["extra 1"]
    assert np.isnan(extras["extra 1"][0])


def test_a_file_without_the_title_line_is_refused(tmp_path):
    summary = FIXTURES / "skyflag.asc"
    with pytest.raises(NotRecordFile):
        read_record_file(summary)
    empty = tmp_path / "empty.qdat"
    empty.write_bytes(b"")
    with pytest.raises(NotRecordFile):
        read_record_file(empty)


def test_a_header_without_records_reads_as_no_records(tmp_path):
    only_header = tmp_path / "skyflag.all"
    only_header.write_bytes((FIXTURES / "long-extras.all").read_bytes().splitlines(keepends=True)[0])
    records = read_record_file(only_header)
    assert (records.variant, len(records), list(records.extras)) == ("long", 0, EXAMPLE_EXTRAS)

