"""Settings: read, checked and written by the program's configuration reader and writer."""

import math

import numpy as np
import pytest

import skyflag

from conftest import SOURCE

EXAMPLE = SOURCE / "examples" / "alamosa" / "skyflag.cnf"


@pytest.mark.parametrize("changes", [
    {},
    # reals that need every digit, layouts with other date and time entries, a blank path, and extra columns with
    # a blank title and one of 8 characters
    {"slat": -33.123456789012, "cswb": 1e-05, "bdat": -998.5, "irc1m": 0.1 + 0.2, "tslim": -0.0, "dattyp": 4,
     "d1": 3, "d2": 1, "d3": 0, "timtyp": 0, "t1": 2, "t2": 0, "path": "", "enum": 3, "e": [7, 12, 100],
     "hdr": ["SZA", "", "Wind dir"]},
])
def test_written_settings_read_back_the_same(tmp_path, changes):
    settings = skyflag.Settings.read(EXAMPLE).replace(**changes)
    settings.write(tmp_path / "skyflag.cnf")
    assert skyflag.Settings.read(tmp_path / "skyflag.cnf") == settings


def test_site_settings_are_those_of_the_import():
    settings = skyflag.Settings.for_site(37.7, -105.92, 2317)
    assert (settings.slat, settings.xlong, settings.dprs, settings.ip5) == (37.7, -105.92, 764.2, 1)
    assert [getattr(settings, f"a{i}") for i in range(1, 14)] == list(range(1, 14))
    assert skyflag.Settings.for_site(0, 0).dprs == 1013.25  # sea level without an elevation


@pytest.mark.parametrize("line, text, entry, message", [
    (5, "101", 5, "numint is 101, above the 100 whole numbers"),
    (2, "north", 2, "unreadable number"),
    (2, "1e400", 2, "real number out of range"),
    (36, "0.95  0.75", 36, "limit row 2: the extremely rare limit 0.75 is below the configurable limit 0.95"),
    (58, "500.0 490", 58, "dprs 490.0 is below 500 hPa"),
])
def test_refused_configuration_names_entry_and_line(tmp_path, line, text, entry, message):
    path = tmp_path / "skyflag.cnf"
    lines = EXAMPLE.read_text(encoding="latin-1").splitlines()
    lines[line - 1] = text
    path.write_text("\n".join(lines) + "\n", encoding="latin-1")
    with pytest.raises(skyflag.ConfigurationError) as refused:
        skyflag.Settings.read(path)
    assert (refused.value.entry, refused.value.line) == (entry, line)
    assert message in refused.value.message
    assert str(refused.value).startswith(f"{path}, line {line}, entry {entry} (")


def test_cut_configuration_names_the_entry_it_ends_in(tmp_path):
    path = tmp_path / "skyflag.cnf"
    path.write_text("\n".join(EXAMPLE.read_text(encoding="latin-1").splitlines()[:20]) + "\n", encoding="latin-1")
    with pytest.raises(skyflag.ConfigurationError, match="line 20, entry 21 \\(a10\\): the file ends before"):
        skyflag.Settings.read(path)


def test_missing_configuration_is_an_os_error(tmp_path):
    with pytest.raises(FileNotFoundError):
        skyflag.Settings.read(tmp_path / "skyflag.cnf")


@pytest.mark.parametrize("changes, error, words", [
    ({"qflg": 2.0}, TypeError, "qflg: a whole number, not float"),
    ({"qflg": True}, TypeError, "qflg: a whole number, not bool"),
    ({"slat": "37.7"}, TypeError, "slat: a number, not str"),
    ({"path": b"data/"}, TypeError, "path: a str"),
    ({"nh": 2 ** 31}, ValueError, "nh: 2147483648 is outside the 32-bit whole numbers"),
    ({"bdat": math.inf}, ValueError, "bdat: inf is not a finite number"),
    ({"cf": [1.2] * 20}, ValueError, "cf: 21 values, not 20"),
    ({"enum": 5}, ValueError, "e (one column per extra column, enum): 5 values, not 4"),
    ({"hdr": ["SZAnet", "RHraw", "WindSpd", "Wind dir."]}, ValueError, "hdr[3]: a title of at most 8 characters"),
    ({"minprs": 100}, ValueError, "entry 58 (minprs dprs): minprs 100.0 is below 300 hPa"),
    ({"numrel": 101}, ValueError, "entry 6 (numrel): numrel is 101"),
    ({"dattyp": 1, "d2": 0}, ValueError, "entry 8 (d1 d2 d3): the date column 0 lies outside"),
    ({"cf2": [1.0] + [2.0] * 16}, ValueError, "entry 35 (limit row 1): limit row 1: the extremely rare limit 1.0"),
])
def test_replace_checks_types_and_values_as_the_program(changes, error, words):
    with pytest.raises(error) as refused:
        skyflag.Settings.read(EXAMPLE).replace(**changes)
    assert words in str(refused.value)


def test_numpy_numbers_are_settings():
    settings = skyflag.Settings.read(EXAMPLE).replace(qflg=np.int64(2), slat=np.float32(37.5))
    assert (settings.qflg, settings.slat) == (2, 37.5)


@pytest.mark.parametrize("changes, words", [
    ({"path": "data*/"}, "entry 1 (data directory)"),
    ({"path": "data/ "}, "entry 1 (data directory)"),
    ({"e": [2, 35, 37, 12345], "hdr": ["SZAnet", "RHraw", "WindSpd", "Wind dir"]}, "entry 67 (extra column 4)"),
    ({"hdr": ["SZAnet", "RHraw", "WindSpd", " Dir"]}, "entry 67 (extra column 4)"),
])
def test_settings_a_file_cannot_hold_are_not_written(tmp_path, changes, words):
    settings = skyflag.Settings.read(EXAMPLE).replace(**changes)
    with pytest.raises(ValueError, match=words.replace("(", "\\(").replace(")", "\\)")):
        settings.write(tmp_path / "skyflag.cnf")
    assert list(tmp_path.iterdir()) == []


def test_unknown_setting_is_refused():
    with pytest.raises(AttributeError, match="no setting 'latitude'"):
        skyflag.Settings.for_site(0, 0).replace(latitude=3)
