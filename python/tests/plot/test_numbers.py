"""Numbers of fixed-width fields read for many lines at once, and record files read in blocks from the disk."""

import math

import numpy as np
import pytest
from conftest import FIXTURES

from skyflag import records
from skyflag.numbers import field_values


def cells(*texts):
    width = max(map(len, texts))
    return np.frombuffer("".join(t.rjust(width) for t in texts).encode(), dtype=np.uint8).reshape(len(texts), width)


@pytest.mark.parametrize("text, expected", [
    ("    1234.5", 1234.5), ("   -9999.0", -9999.0), ("      -0.0", -0.0), ("12345678.9", 12345678.9),
    ("         7", 7.0), ("        5.", 5.0), ("        .5", 0.5), ("     -.25", -0.25),
    ("**********", math.nan), ("   ****   ", math.nan), ("          ", math.nan), ("         -", math.nan),
    ("     1.2.3", math.nan), ("      12-3", math.nan), ("     1 2.0", math.nan), ("   1.0    ", 1.0),
    ("       1e5", 1e5), ("      +3.5", 3.5), ("       nan", math.nan), ("     inf  ", math.nan),
    ("      abc ", math.nan),
])
def test_a_field_reads_as_its_text_or_as_missing(text, expected):
    value = field_values(cells(text, "       1.0"))[0]  # a plain neighbour: the odd field is read on its own
    if math.isnan(expected):
        assert math.isnan(value)
    else:
        assert value == expected and math.copysign(1, value) == math.copysign(1, expected)


def test_plain_fields_read_exactly_as_the_text_reads():
    values = np.random.default_rng(7).uniform(-99999, 99999, 20000)
    texts = [f"{v:12.{d}f}" for v, d in zip(values, np.arange(len(values)) % 6)]
    assert np.array_equal(field_values(cells(*texts)), np.array([float(t) for t in texts]))


@pytest.fixture
def small_blocks(monkeypatch):
    monkeypatch.setattr(records, "BLOCK_BYTES", 1)  # one line per block


def test_records_read_in_blocks_and_by_rows_are_the_records_read_whole(small_blocks):
    whole = records.read_record_file(FIXTURES / "short-extras.qdat")
    assert isinstance(whole._lines, records.UniformLines)  # lines of one length with CR LF: record n at a known byte
    rows = whole.read(["GSW", "Time", "qc7"], [0, 2])
    assert list(rows["Time"]) == [0, 2300]
    assert list(rows["qc7"]) == [-1, 0]
    for title, values in whole.columns.items():
        assert np.array_equal(values, whole.read([title], [0, 1, 2])[title], equal_nan=True)


@pytest.mark.parametrize("change, streamed_as", [
    (lambda data: data.replace(b"\r\n", b"\n"), records.UniformLines),  # LF line ends: as fast as CR LF
    (lambda data: b"\r\n".join(line + b"  " * (n == 2) for n, line in enumerate(data.split(b"\r\n"))),
     records.IndexedLines),  # one line longer: where each line starts noted in one pass, the file never held whole
    (lambda data: data + b"\r\n", records.IndexedLines),  # a blank last line
    (lambda data: data.replace(b"\r\n", b"\n", 2), records.IndexedLines),  # mixed line ends
], ids=["LF", "uneven", "blank line", "mixed ends"])
def test_lines_of_other_ends_or_lengths_read_the_same(tmp_path, change, streamed_as, small_blocks):
    original = FIXTURES / "short-extras.qdat"
    changed = tmp_path / "changed.qdat"
    changed.write_bytes(change(original.read_bytes()))
    expected, got = records.read_record_file(original), records.read_record_file(changed)
    assert isinstance(got._lines, streamed_as)
    for title, values in expected.columns.items():
        assert np.array_equal(values, got.columns[title], equal_nan=True), title
    assert list(got.extras)[:len(expected.extras)] == list(expected.extras)  # blanks past them: one more


def test_a_file_that_shrinks_after_it_was_opened_is_an_error(tmp_path):
    path = tmp_path / "shrinking.qdat"
    data = (FIXTURES / "short-extras.qdat").read_bytes()
    path.write_bytes(data)
    opened = records.read_record_file(path)
    path.write_bytes(data[:-100])
    with pytest.raises(records.UnevenLines, match="shrinking.qdat"):
        opened.read(["GSW"], [0, 1, 2])
