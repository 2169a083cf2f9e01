"""Finding a run's outputs, telling record files from the summary, and merging records of several files."""

import math
import shutil

from conftest import FIXTURES, moved_records

from skyflag.records import read_record_file
from skyflag.run.outputs import load, outputs_in
from skyflag.run.table import RunRecords, merge


def test_a_record_in_several_files_is_kept_once_from_the_long_file_in_time_order():
    short = read_record_file(FIXTURES / "short-extras.qdat")  # 0000, 1900 (GSW removed), 2300
    long = read_record_file(FIXTURES / "long-extras.all")  # 0600, 1900
    table = merge([short, long])
    assert list(table["Time"]) == [0, 600, 1900, 2300]
    assert table["GSW"][2] == 589.0  # from the long file
    assert table["G/S min"][2] == 0.92
    assert math.isnan(table["G/S min"][3])  # short records carry no limits
    assert list(table.extras) == ["SZAnet", "RHraw", "WindSpd", "WindDir"]
    assert set(table["Date"]) == {20160101}


def test_outputs_of_a_working_directory_are_told_apart_by_their_first_line(tmp_path):
    shutil.copy(FIXTURES / "long-extras.all", tmp_path / "skyflag.all")
    shutil.copy(FIXTURES / "short-extras.qdat", tmp_path / "20160101.qdat")
    shutil.copy(FIXTURES / "skyflag.asc", tmp_path / "skyflag.asc")
    (tmp_path / "notes.qa").write_text("not an output\n")
    (tmp_path / "skyflag.cnf").write_text("data/\n")

    paths = outputs_in(str(tmp_path))
    assert [p.split("/")[-1] for p in paths] == ["skyflag.all", "20160101.qdat", "notes.qa", "skyflag.asc"]
    outputs = load(paths)
    assert len(outputs.records.table()) == 4
    assert [p.split("/")[-1] for p in outputs.summary_paths] == ["skyflag.asc"]
    assert [(p.split("/")[-1], reason) for p, reason in outputs.skipped] == [
        ("notes.qa", "neither a QC record file nor a flag-count summary")]


def test_records_whose_date_names_no_calendar_day_are_left_out_and_counted(tmp_path):
    odd = tmp_path / "odd.qdat"
    odd.write_bytes((FIXTURES / "short-extras.qdat").read_bytes().replace(b"20160101    1900", b"20161301    1900"))
    table = merge([read_record_file(odd)])
    assert list(table["Time"]) == [0, 2300]
    assert table.left_out == 1


def test_the_records_of_a_span_of_days_are_read_each_once_in_time_order_from_files_in_any_order(tmp_path):
    first = moved_records(tmp_path / "a.qdat", [(20160201, 100), (20160131, 2300), (20160201, 0), (20160131, 100),
                                               (20160301, 0)])
    second = moved_records(tmp_path / "b.qdat", [(20160201, 0), (20160201, 200)])
    records = RunRecords([read_record_file(first), read_record_file(second)])
    assert list(records.days) == [20160131, 20160201, 20160301]
    assert records.months() == [(20160100, 20160200), (20160200, 20160300), (20160300, 20160400)]
    february = records.table(20160200, 20160300)
    assert list(february["Date"]) == [20160201] * 3 and list(february["Time"]) == [0, 100, 200]
    assert list(records.table(20160131, 20160132)["Time"]) == [100, 2300]
