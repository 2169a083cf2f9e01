"""The readers skyflag-batch uses: the flag-count summary cut at its columns, and the end of a run's skyflag.log."""

import pytest

from skyflag.batch.outcome import NOT_FINISHED, Outcome, from_lines
from skyflag.summary import SummaryError, read_text

HEADER = "  date    pqc1  pqc2  totn"


def write_summary(folder, *lines):
    (folder / "skyflag.asc").write_bytes("".join(f"{line}\r\n" for line in lines).encode("latin-1"))
    return folder / "skyflag.asc"


def test_summary_rows_are_cut_at_their_columns(tmp_path):
    rows = ("20160101     0    17  1440",
            "20160102100000******999999",  # counts filling their fields, one too large for it
            "       0     0     0     0")  # a data file without records before any dated one
    summary = read_text(write_summary(tmp_path, HEADER, *rows, ""))
    assert summary.names == ("pqc1", "pqc2", "totn")
    assert summary.rows == (("20160101", "0", "17", "1440"), ("20160102", "100000", "******", "999999"),
                            ("0", "0", "0", "0"))


def test_summary_of_the_header_line_only_has_no_rows(tmp_path):
    assert read_text(write_summary(tmp_path, HEADER)).rows == ()


@pytest.mark.parametrize("lines, where", [
    ((), "line 1"),
    (("not a summary",), "line 1"),
    ((HEADER, "20160101     0    17"), "line 2"),  # a row cut short
    ((HEADER, "20160101     0    17  1440     5"), "line 2"),  # more fields than names
    ((HEADER, "20160101     0   1.5  1440"), "line 2"),
    ((HEADER, "20160101     0    17  1440", "2016010x     0    17  1440"), "line 3"),
])
def test_a_file_not_laid_out_as_a_summary_is_refused_with_its_line(tmp_path, lines, where):
    with pytest.raises(SummaryError, match=where):
        read_text(write_summary(tmp_path, *lines))


@pytest.mark.parametrize("lines, outcome", [
    ([], NOT_FINISHED),
    (["console", "---- standard error ----"], NOT_FINISHED),  # stopped before its end
    (["console", "---- standard error ----", "---- exit status 0 ----"], Outcome(0, "exit 0")),
    (["console", "---- standard error ----", "first", "last", "  ", "---- exit status 2 ----"],
     Outcome(2, "exit 2", "last")),
    (["console---- standard error ----", "message", "---- exit status 1 ----"], Outcome(1, "exit 1", "message")),
    (["---- standard error ----", "old", "---- standard error ----", "---- exit status 1 ----"],
     Outcome(1, "exit 1")),  # only the standard error after the last mark
    (["message without a mark", "---- exit status 143 ----"], Outcome(143, "exit 143", "message without a mark")),
    (["---- standard error ----", "---- exit status 0 on ssh -p 2222 north ----"],
     Outcome(0, "exit 0", host="ssh -p 2222 north")),  # the host of the batch or the cluster node
    (["---- exit status 0 ---- and more"], NOT_FINISHED),
])
def test_outcome_from_the_last_lines_of_a_log(lines, outcome):
    assert from_lines(lines) == outcome
