"""The rules of the fit on small generated record sets whose answer is known by construction: each documented
reason a row keeps its generic value, the floors, the spread across years, the comparison with published regime
limits; and the configuration reader and rewriter the fit writes its values with."""

import numpy as np
import pytest
from conftest import SOURCE

from skyflag.fit.configuration import ConfigurationError, read_configuration
from skyflag.fit.evidence import clear_sky_emission
from skyflag.fit.fitting import fit_limit
from skyflag.fit.limits import COLUMNS, LIMITS, SIGMA, Settings
from skyflag.fit.regimes import compare, read_published
from skyflag.fit.report import fit_all
from skyflag.fit.rewrite import rewritten_lines

EXAMPLE = SOURCE / "examples" / "alamosa" / "skyflag.cnf"
SUN = 800.0  # S * m of every record (S = 1368, Z = 40 degrees)
AIR = 280.0  # K
DAYS = 20


def _records(count, days=None):
    """Records at 40 degrees zenith with every test passed and every value missing but the air temperature, spread
    over DAYS days of January 2024 (or the days given, yyyymmdd per record)."""
    columns = {title: np.full(count, np.nan) for title in COLUMNS}
    columns.update({f"qc{i}": np.zeros(count) for i in range(1, 20)})
    columns["Date"] = np.asarray(days, dtype=float) if days is not None else 20240101.0 + np.arange(count) % DAYS
    columns.update(Z=np.full(count, 40.0), AU=np.ones(count), PGSWmax=np.full(count, 1.5 * SUN + 100),
                   Ta=np.full(count, AIR), RH=np.full(count, 60.0))
    columns["G/S min"], columns["G/S max"], columns["DRmax"] = (np.full(count, v) for v in (0.92, 1.08, 1.05))
    return columns


def _concatenate(*parts):
    return {title: np.concatenate([p[title] for p in parts]) for title in parts[0]}


def _global(x, kind="good", days=None):
    """Records with (GSW - 50) / (S m) = x whose components agree (good), whose global is 30 % above the sum
    (suspect), or without a direct value (no evidence)."""
    x = np.asarray(x, dtype=float)
    columns = _records(len(x), days)
    columns["GSW"] = 50 + x * SUN
    total = columns["GSW"] / (1.3 if kind == "suspect" else 1.0)
    columns["DIF"], columns["DIR"] = 0.2 * total, (np.nan if kind == "unknown" else 0.8) * total
    return columns


def _days(count, days):
    """count records spread evenly over the given days of January 2024."""
    return 20240100.0 + np.asarray(days)[np.arange(count) % len(days)]


GOOD = _global(np.linspace(0.5, 0.8, 2000))  # reach about 0.8, floor about 0.824
ALL_DAYS = range(1, 21)


@pytest.fixture(scope="module")
def example():
    return read_configuration(EXAMPLE)


def _fit_of(name, columns, configuration):
    """The fit of one limit alone, with the other rows as configured."""
    limit = next(limit for limit in LIMITS if limit.name == name)
    return fit_limit(limit, columns, Settings.of(configuration), configuration)


def test_a_limit_is_placed_between_the_good_and_the_suspect_records(example):
    # Suspect records at x 1.0 to 1.1 on 10 days, good ones up to 0.8 and a few cloud-enhanced ones at 0.95 on 3
    # days (fewer than the 5 that set the reach): the limit, at the floor (0.8 + 3 %), catches every suspect record,
    # flagging the 30 good ones as well (30 of 330, under one in ten).
    suspects = _global(np.linspace(1.0, 1.1, 300), "suspect", _days(300, ALL_DAYS[:10]))
    enhanced = _global(np.full(30, 0.95), "good", _days(30, (2, 5, 8)))
    fit = _fit_of("CGSWmax", _concatenate(GOOD, suspects, enhanced), example)
    assert (fit.new, fit.newly, fit.suspect_caught_generic, fit.suspect_caught) == (0.824, 330, 0.0, 1.0)
    assert fit.false_alarms == pytest.approx(30 / 330) and fit.suspect_days == 10
    assert fit.floor == pytest.approx(0.8 * 1.03, abs=0.001) and fit.reason == ""
    assert 0.5 <= fit.out_of_sample / fit.in_sample <= 2


REFUSALS = [
    # (why, records of CGSWmax, words of the reason)
    ("no record enters", lambda: {**GOOD, "Z": np.full(2000, 85.0)}, "no record enters"),
    ("no evidence carried", lambda: _global(np.linspace(0.5, 0.8, 2000), "unknown"), "carries the evidence"),
    ("good records on few days", lambda: _global(np.linspace(0.5, 0.8, 2000), "good", _days(2000, (1, 2, 3))),
     "good records lie on fewer than 5 days"),
    ("generic inside the floor", lambda: _global(np.linspace(0.5, 1.19, 2000)), "already lies within"),
    ("nothing to catch", lambda: GOOD, "nothing that the evidence calls wrong"),
    ("suspects on few days", lambda: _concatenate(GOOD, _global(np.full(90, 1.0), "suspect", _days(90, (1, 2, 3)))),
     "lie on 3 days; a limit needs them on at least 5"),
    ("suspects mixed with good records",
     lambda: _concatenate(GOOD, _global(np.full(50, 1.0), "suspect", _days(50, ALL_DAYS[:10])),
                          _global(np.full(60, 1.05), "good", _days(60, (1, 2, 3, 4)))), "mixed"),
    ("none on the odd days alone",  # suspects on 2 odd days of 5
     lambda: _concatenate(GOOD, _global(np.full(100, 1.0), "suspect", _days(100, (1, 2, 3, 4, 6)))),
     "fitted on the odd days alone, the evidence places no limit"),
    ("far out of sample",  # 40 records on each of 3 odd days, 2 on each of 3 even days
     lambda: _concatenate(GOOD, _global(np.full(120, 1.0), "suspect", _days(120, (1, 3, 5))),
                          _global(np.full(6, 1.0), "suspect", _days(6, (2, 4, 6)))), "not within a factor of 2"),
    ("too few to check",  # one record on each of 6 days
     lambda: _concatenate(GOOD, _global(np.full(6, 1.0), "suspect", _days(6, range(1, 7)))),
     "too few records flagged to check it out of sample"),
]


@pytest.mark.parametrize("why, records, words", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_each_documented_refusal_keeps_the_generic_value_and_says_why(example, why, records, words):
    fit = _fit_of("CGSWmax", records(), example)
    assert fit.new is None and fit.reason.startswith("keeps its value: ") and words in fit.reason


def test_rows_without_evidence_and_rows_the_flag_filter_cut_keep_their_values(tmp_path, example):
    temperatures = _records(500)
    temperatures.update(LWdTc=np.full(500, AIR + 20), LWdTd=np.full(500, AIR))
    assert "no independent evidence" in _fit_of("TacdLdn", temperatures, example).reason
    # qflg 1 with qclim 1 removes every value with a configurable maximum flag (code 2) from the output.
    configuration = _configuration_with(tmp_path, [("4 4            qclim", "1 4            qclim")])
    assert "flag filter" in _fit_of("CDifmax", GOOD, configuration).reason


def _longwave(down, kind="good", days=None):
    """Records at AIR with the given LWdn: fog (good for a maximum), or a cloudless sky by the shortwave (a LWdn
    above sigma Ta^4 there is suspect)."""
    down = np.asarray(down, dtype=float)
    columns = _records(len(down), days)
    columns["LWdn"] = down
    columns.update(LWdnTmin=np.zeros(len(down)), LWdnTmax=np.full(len(down), 900.0))
    if kind == "fog":
        columns["RH"] = np.full(len(down), 97.0)
    else:
        columns.update(GSW=np.full(len(down), 600.0), DIF=np.full(len(down), 60.0), DIR=np.full(len(down), 540.0))
    return columns


def test_the_allowance_above_sigma_ta4_is_never_below_the_pyrgeometers_uncertainty(example):
    # A faulty pyrgeometer reads 4 to 8 W/m2 above sigma Ta^4 under a cloudless sky on 10 days; the limit stops at
    # 5 W/m2, within which a pyrgeometer in fog may read, though fog (up to 3 W/m2 below sigma Ta^4 on every day)
    # and the uncertainty alone would allow 2.
    black = SIGMA * AIR ** 4
    above = np.linspace(4, 8, 200)
    fog = _longwave(black - np.linspace(3, 20, 2000), "fog")
    faulty = _longwave(black + above, "clear", _days(200, ALL_DAYS[:10]))
    fit = _fit_of("CLdnTmax", _concatenate(fog, faulty), example)
    assert (fit.floor, fit.new, fit.newly) == (5.0, 5.0, np.sum(above > 5.0 + 1e-9))


def test_the_comparisons_with_the_air_temperature_see_only_values_inside_the_fitted_longwave_rows(example):
    # LWdn far below what a cloudless sky gives on 10 days: row 5 is raised above them, and rows 11 and 12, fitted
    # after it, see only the values the run will still compare with the air temperature.
    clear = float(clear_sky_emission(_longwave([0.0], "fog"))[0])
    good, low = _longwave(clear * np.linspace(0.95, 1.3, 2000), "fog"), _longwave(np.full(300, 120.0), "fog",
                                                                                   _days(300, ALL_DAYS[:10]))
    fits = {f.limit.name: f for f in fit_all(_concatenate(good, low), example)}
    assert 120.0 < fits["CLWdnmin"].new <= fits["CLWdnmin"].floor < clear * 0.95
    assert fits["CLdnTmin"].count == fits["CLdnTmax"].count == 2000


def test_the_spread_is_reported_per_year_when_years_are_pooled(example):
    years = [np.where(np.arange(n) % 2, 20230100.0, 20240100.0) + 1 + np.arange(n) // 2 % DAYS for n in (2000, 300)]
    fit = _fit_of("CGSWmax", _concatenate(_global(np.linspace(0.5, 0.8, 2000), "good", years[0]),
                                          _global(np.linspace(1.0, 1.1, 300), "suspect", years[1])), example)
    assert [part for part, _ in fit.spread] == ["2023", "2024"]
    assert all(value == pytest.approx(fit.new, abs=0.002) for _, value in fit.spread)


def test_the_published_regime_limits_are_compared_on_the_same_records(tmp_path, example):
    # Two regimes of a made-up study; the site is its station "abc" of regime 2, whose global limit is
    # 0.9 S cos(Z) + 0. Global values up to x = 0.8 agree with their components, x 1.0 to 1.1 are suspect.
    (tmp_path / "cluster.csv").write_text('"stn","lat","lon","Group"\n"xyz",10,10,"1"\n"abc",37.7,-105.9,"2"\n')
    forms = ",".join(["1.0,1.0,0"] * 3)
    (tmp_path / "cluster_parameter.csv").write_text(
        '"Cluster_Name","gh_a","gh_b","gh_c","bn_a","bn_b","bn_c","dh_a","dh_b","dh_c"\n'
        f'1,{forms}\n2,0.9,1.0,0,{",".join(["1.0,1.0,0"] * 2)}\n')
    published = read_published(str(tmp_path), 37.70, -105.92)
    assert (published.station, [r.name for r in published.regimes]) == ("abc", ["2"])
    columns = _concatenate(GOOD, _global(np.linspace(1.0, 1.1, 300), "suspect", _days(300, ALL_DAYS[:10])))
    fits = fit_all(columns, example)
    table, costs = compare(columns, fits, published)
    top = 1368.0 * np.cos(np.radians(40.0))
    flagged = np.mean(columns["GSW"][np.isfinite(columns["GSW"])] > 0.9 * top)
    assert table["global"]["regimes"]["2"].flagged == pytest.approx(flagged)
    assert table["global"]["in force"].flagged == pytest.approx(300 / 2300) and table["global"]["in force"].passing == 0
    # all records at one zenith angle: both forms pass the highest good value exactly, leaving no room
    assert costs[0].component == "global" and costs[0].one == pytest.approx(0, abs=1e-6)


def _configuration_with(tmp_path, replacements):
    text = EXAMPLE.read_text()
    for old, new in replacements:
        assert old in text
        text = text.replace(old, new)
    path = tmp_path / "skyflag.cnf"
    path.write_text(text)
    return read_configuration(path)


# Free-form limit rows as a configuration may hold them: (text of rows 1 and 2, cf(1), cf2(1), cf(2), cf2(2)).
ROW_TEXTS = [
    ("1.2 1.5  row 1\n0.75 0.95  row 2\n", 1.2, 1.5, 0.75, 0.95),
    ("1.2,1.5\n0.0,,\n", 1.2, 1.5, 0.0, 0.0),  # an empty value keeps the starting value 0
    ("1.2\n1.5 comment\n0.0 /\n", 1.2, 1.5, 0.0, 0.0),  # a row over two lines; a slash ends the list
    ("2*1.4\n  0.75   9.5-1\n", 1.4, 1.4, 0.75, 0.95),  # a repeat count; a bare exponent
]


def _without_limit_rows(configuration, *rows):
    """The configuration's settings but the values of the given limit rows."""
    settings = configuration.settings.as_dict()
    for name in ("cf", "cf2"):
        settings[name] = [value for row, value in enumerate(settings[name], start=1) if row not in rows]
    return settings


def _with_rows(tmp_path, rows_text):
    lines = EXAMPLE.read_text().splitlines(keepends=True)
    start = next(i for i, line in enumerate(lines) if "row 1:" in line)
    path = tmp_path / "skyflag.cnf"
    path.write_text("".join(lines[:start]) + rows_text + "".join(lines[start + 2:]))
    return read_configuration(path)


@pytest.mark.parametrize("rows_text, cf1, cf21, cf2, cf22", ROW_TEXTS)
def test_limit_rows_are_read_and_rewritten_by_the_free_form_rules(tmp_path, example, rows_text, cf1, cf21, cf2,
                                                                   cf22):
    configuration = _with_rows(tmp_path, rows_text)
    assert [configuration.limit(1, 0), configuration.limit(1, 1), configuration.limit(2, 0),
            configuration.limit(2, 1)] == [cf1, cf21, cf2, cf22]
    assert _without_limit_rows(configuration, 1, 2) == _without_limit_rows(example, 1, 2)
    suspects = _global(np.linspace(1.0, 1.1, 300), "suspect", _days(300, ALL_DAYS[:10]))
    fits = fit_all(_concatenate(GOOD, suspects), configuration)
    rewritten = tmp_path / "fitted.cnf"
    rewritten.write_text("\n".join(rewritten_lines(configuration, fits)) + "\n")
    again = read_configuration(rewritten)
    assert [again.limit(1, 0), again.limit(1, 1)] == [0.824, cf21]
    assert _without_limit_rows(again, 1) == _without_limit_rows(configuration, 1)


@pytest.mark.parametrize("text, message", [
    ("data/\n37.7\n-105.9\n2\n", "line 4, entry 5 \\(numint\\): the file ends before the entry is complete"),
    ("data/\n37.7\nwest\n", "line 3, entry 3 \\(xlong\\): unreadable number"),
    ("data/\n1e400\n", "line 2, entry 2 \\(slat\\): real number out of range"),  # as the program refuses it
])
def test_an_unreadable_configuration_names_the_line(tmp_path, text, message):
    path = tmp_path / "skyflag.cnf"
    path.write_text(text)
    with pytest.raises(ConfigurationError, match=message):
        read_configuration(path)
