"""Settings: read with the program's rules and checks, written back to the same settings."""

import pytest

import skyflag

from conftest import SOURCE

EXAMPLE = SOURCE / "examples" / "alamosa" / "skyflag.cnf"


@pytest.mark.parametrize("changes", [
    {},
    # reals that need every digit, layouts with other date and time entries, extra columns and a blank path
    {"slat": -33.123456789012, "cswb": 1e-05, "bdat": -998.5, "irc1m": 0.1 + 0.2, "dattyp": 4, "d1": 3, "d2": 1,
     "d3": 0, "timtyp": 0, "t1": 2, "t2": 0, "path": "", "enum": 2, "e": [7, 12], "hdr": ["SZA", "Wind dir"]},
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


@pytest.mark.parametrize("edit, message", [
    (lambda lines: lines.__setitem__(4, "101"), "Number of integers in line set > max of 100"),
    (lambda lines: lines.__setitem__(1, "north"), "skyflag: error 3 (unreadable number) in {path}"),
    (lambda lines: lines.__delitem__(slice(20, None)), "skyflag: error 8 (unexpected end of file) in {path}"),
])
def test_refused_configuration_carries_the_programs_message(tmp_path, edit, message):
    path = tmp_path / "skyflag.cnf"
    lines = EXAMPLE.read_text(encoding="latin-1").splitlines()
    edit(lines)
    path.write_text("\n".join(lines) + "\n", encoding="latin-1")
    with pytest.raises(skyflag.ConfigurationError) as refused:
        skyflag.Settings.read(path)
    assert message.format(path=path) in str(refused.value)


def test_unknown_setting_is_refused():
    with pytest.raises(AttributeError, match="no setting 'latitude'"):
        skyflag.Settings.for_site(0, 0).replace(latitude=3)
