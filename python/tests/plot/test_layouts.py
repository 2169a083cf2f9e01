"""The record and summary layouts the Python readers assume, checked against the files the real skyflag writes: the
example's run gives short per-file records and long records in skyflag.all, both with four extra columns. A field
that moved, widened or changed its order in skyflag fails here."""

import numpy as np
import pytest

from skyflag.records import EXTRA_WIDTH, VARIANTS, extra_titles, header_variant, read_record_file
from skyflag.summary import COUNTER_TITLES, COUNT_WIDTH, DATE_WIDTH, read_text

EXTRA_NAMES = ["SZAnet", "RHraw", "WindSpd", "WindDir"]  # the extra columns of examples/alamosa/skyflag.cnf


def lines_of(path):
    return path.read_bytes().decode("latin-1").split("\r\n")[:-1]


@pytest.mark.parametrize("name, variant", [("20160101.qdat", "short"), ("skyflag.all", "long")])
def test_every_field_of_the_record_files_lies_where_the_reader_cuts_it(example_run, name, variant):
    header, *records = lines_of(example_run / name)
    fields, length, extras_start = VARIANTS[variant]
    assert header_variant(header) == variant
    for field in fields.values():  # each title right-justified in its field
        assert header[field.start:field.start + field.width] == field.title.rjust(field.width), field.title
    assert extra_titles(header, variant) == EXTRA_NAMES
    assert len(header) == extras_start + EXTRA_WIDTH * len(EXTRA_NAMES)
    assert {len(line) for line in records} == {length + EXTRA_WIDTH * len(EXTRA_NAMES)}
    ends = [f.start + f.width - 1 for f in fields.values()]
    ends += [length + EXTRA_WIDTH * (i + 1) - 1 for i in range(len(EXTRA_NAMES))]
    for line in records:  # every value right-justified: the last column of each field holds a character
        assert all(line[end] != " " for end in ends), line
    table = read_record_file(example_run / name)
    assert len(table) == len(records) and table.days.unreadable == 0
    assert all(np.isfinite(values).all() for values in table.extras.values())


def test_short_and_long_records_of_one_run_agree_on_their_shared_columns(example_run):
    short = read_record_file(example_run / "20160101.qdat")
    long = read_record_file(example_run / "skyflag.all")
    short_columns, long_columns = short.columns, long.columns
    for title, values in short_columns.items():
        np.testing.assert_array_equal(values, long_columns[title], err_msg=title)
    for title, values in short.extras.items():
        np.testing.assert_array_equal(values, long.extras[title], err_msg=title)


def test_the_summary_holds_the_counters_the_reader_names_in_their_columns(example_run):
    header, *rows = lines_of(example_run / "skyflag.asc")
    summary = read_text(example_run / "skyflag.asc")
    assert summary.names == COUNTER_TITLES
    assert rows and {len(row) for row in rows} == {DATE_WIDTH + COUNT_WIDTH * len(COUNTER_TITLES)}
    assert len(summary.rows) == len(rows)
