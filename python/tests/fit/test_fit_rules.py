"""The fit rule of every configurable limit on small generated record sets whose answer is known by construction,
and the configuration reader and rewriter the fit writes its values with."""

import math

import numpy as np
import pytest
from conftest import SOURCE

from skyflag.fit.configuration import ConfigurationError, read_configuration
from skyflag.fit.fitting import fit_limit, odd_days
from skyflag.fit.limits import LIMITS, SIGMA, Settings
from skyflag.fit.report import fit_all
from skyflag.fit.rewrite import rewritten_lines

EXAMPLE = SOURCE / "examples" / "alamosa" / "skyflag.cnf"
COUNT = 2000  # records entering each generated fit
SHARE = 0.99  # with 2000 evenly spaced values the fit is the 1980th smallest (upper) or the 21st (lower)
SUN = 800.0  # S * m of every record
AIR = 280.0  # K


def _records(count):
    """Records of a fine day at 40 degrees zenith with every test passed; the values a builder sets are missing."""
    columns = {title: np.full(count, np.nan) for title in (
        "GSW", "DIF", "DIR", "SWup", "LWdn", "LWup", "LWdTc", "LWdTd", "LWuTc", "LWuTd", "Swup/Sum")}
    columns.update({f"qc{i}": np.zeros(count) for i in range(1, 20)})
    columns["Date"] = 20240101 + np.arange(count) % 20  # 20 days, odd and even alike
    columns["Z"] = np.full(count, 40.0)
    columns["PGSWmax"] = np.full(count, 1.5 * SUN + 100)
    columns["Ta"] = np.full(count, AIR)
    for title, value in (("LWdnTmin", 0.0), ("LWdnTmax", 900.0), ("LwupTmin", 0.0), ("LwupTmax", 900.0),
                         ("Lup-Lm2", 0.0), ("Lup+Lm2", 900.0)):  # extremely rare comparison limits, passed
        columns[title] = np.full(count, value)
    return columns


def _set(columns, **values):
    for title, value in values.items():
        columns[title] = np.asarray(value, dtype=float) * np.ones(len(columns["Date"]))


# Per limit: the record columns that give the normalised quantity x, and the start and step of the evenly spaced
# x of the generated set (on the decimal grid of the limit, inside its extremely rare value).
BUILDERS = {
    "CGSWmax": (lambda c, x: _set(c, GSW=50 + x * SUN), 0.5, 0.0005),
    "CDifmax": (lambda c, x: _set(c, DIF=30 + x * SUN), 0.1, 0.0002),
    "CDirmax": (lambda c, x: _set(c, DIR=10 + x * SUN), 0.2, 0.0003),
    "CSWupmax": (lambda c, x: _set(c, SWup=50 + x * SUN), 0.1, 0.0001),
    "CLWdnmin": (lambda c, x: _set(c, LWdn=x), 150.0, 0.1),
    "CLWdnmax": (lambda c, x: _set(c, LWdn=x), 200.0, 0.1),
    "CLWupmin": (lambda c, x: _set(c, LWup=x), 200.0, 0.1),
    "CLWupmax": (lambda c, x: _set(c, LWup=x), 300.0, 0.1),
    "CSWupmxn": (lambda c, x: _set(c, **{"Swup/Sum": 600.0, "SWup": 25 + x * 600.0}), 0.1, 0.0002),
    "CSWupmxs": (lambda c, x: _set(c, **{"Swup/Sum": 600.0, "SWup": 25 + x * 600.0, "Ta": 260.0}), 0.5, 0.0002),
    "CLdnTmin": (lambda c, x: _set(c, LWdn=x * SIGMA * AIR ** 4), 0.5, 0.0002),
    "CLdnTmax": (lambda c, x: _set(c, LWdn=SIGMA * AIR ** 4 + x), -80.0, 0.05),
    "CLupTmin": (lambda c, x: _set(c, LWup=SIGMA * (AIR - x) ** 4), -5.0, 0.005),
    "CLupTmax": (lambda c, x: _set(c, LWup=SIGMA * (AIR + x) ** 4), -5.0, 0.01),
    "Lup-Clim": (lambda c, x: _set(c, LWup=400.0, LWdn=400.0 - x), 0.0, 0.1),
    "Lup+Clim": (lambda c, x: _set(c, LWup=300.0, LWdn=300.0 + x), -100.0, 0.05),
    "TacdLdn": (lambda c, x: _set(c, LWdTc=AIR + x, LWdTd=AIR - x / 2), 0.0, 0.005),
    "TacdLup": (lambda c, x: _set(c, LWuTc=AIR - x, LWuTd=AIR + x / 3), 0.0, 0.005),
    "Tc-TdMin": (lambda c, x: _set(c, LWdTc=AIR + x, LWdTd=AIR, LWuTc=AIR + x + 1, LWuTd=AIR), -150.0, 0.1),
    "Tc-TdMax": (lambda c, x: _set(c, LWdTc=AIR + x, LWdTd=AIR, LWuTc=AIR + x - 1, LWuTd=AIR), -50.0, 0.1),
}

# Records that must not enter a fit, with huge values: sun too low, a value failing its extremely rare test, a
# missing air temperature (rows built on it). Per limit: (columns changed, applies).
LEFT_OUT = (
    ({"Z": 85.0}, lambda name: name in ("CGSWmax", "CDifmax", "CDirmax", "CSWupmax", "CSWupmxn", "CSWupmxs")),
    ({"qc1": 4, "qc2": 4, "qc3": 4, "qc4": 4, "qc5": 4, "qc6": 4, "qc9": 3, "qc10": 4, "qc11": 4, "qc12": 4},
     lambda name: name in ("CGSWmax", "CDifmax", "CDirmax", "CSWupmax", "CLWdnmin", "CLWdnmax", "CLWupmin",
                           "CLWupmax", "CSWupmxn", "CLdnTmin", "CLdnTmax", "CLupTmin", "CLupTmax", "Lup-Clim",
                           "Lup+Clim")),
    ({"Ta": np.nan}, lambda name: name in ("CSWupmxn", "CSWupmxs", "CLdnTmin", "CLdnTmax", "CLupTmin",
                                           "CLupTmax", "TacdLdn", "TacdLup")),
)


def _generated(name, start, step, extreme):
    """COUNT entering records with x = start + step * j, on odd days of the month for even j and even days for odd
    j, in a shuffled order; then the left-out records."""
    build = BUILDERS[name][0]
    j = np.random.default_rng(7).permutation(COUNT)
    columns = _records(COUNT)
    columns["Date"] = 20240101 + j % 20
    build(columns, start + step * j)
    parts = [columns]
    for changes, applies in LEFT_OUT:
        if applies(name):
            left_out = _records(50)
            build(left_out, np.full(50, extreme))
            left_out.update({t: np.full(50, float(v)) for t, v in changes.items()})
            parts.append(left_out)
    return {t: np.concatenate([p[t] for p in parts]) for t in columns}


@pytest.fixture(scope="module")
def example():
    return read_configuration(EXAMPLE)


def _fit_of(name, columns, configuration, share=SHARE):
    """The fit of one limit alone, with the other rows as configured."""
    limit = next(limit for limit in LIMITS if limit.name == name)
    return fit_limit(limit, columns, Settings.of(configuration), configuration, share, odd_days(columns["Date"]))


@pytest.mark.parametrize("name", BUILDERS)
def test_each_limit_leaves_the_share_inside_and_only_its_records_enter(name, example):
    build, start, step = BUILDERS[name]
    fit = _fit_of(name, _generated(name, start, step, extreme=start - 1000 * step if name in (
        "CLWdnmin", "CLWupmin", "CLdnTmin", "Tc-TdMin") else start + 1000 * step), example)
    lower = name in ("CLWdnmin", "CLWupmin", "CLdnTmin", "Tc-TdMin")
    # 1980 of the 2000 inside: the 21st smallest x (j = 20) for a minimum, the 1980th (j = 1979) for a maximum,
    # rounded outward to the decimals of the limit
    expected = start + step * (20 if lower else 1979)
    decimals = fit.limit.decimals
    expected = (math.floor if lower else math.ceil)(round(expected * 10 ** decimals, 6)) / 10 ** decimals
    assert (fit.count, fit.new, fit.held_at_e_value) == (COUNT, pytest.approx(expected, abs=1e-12), False)
    assert fit.share_new <= 1 - SHARE
    # fitted on the even j alone, the odd j beyond the fit are 10 or 11 of 1000, near 1 - Q
    assert 0.5 * (1 - SHARE) <= fit.out_of_sample <= 1.5 * (1 - SHARE)
    assert fit.reason == "" and not fit.far


def test_the_comparisons_with_the_air_temperature_see_only_values_inside_the_fitted_longwave_rows(example):
    # LWdn spreads over 100 W/m2: rows 5 and 6, fitted first, cut its tails, and the run will not compare those
    # values with the air temperature; row 12 is fitted on the others.
    fits = {f.limit.name: f for f in fit_all(_generated("CLdnTmax", -80.0, 0.05, 100.0), example, SHARE)}
    low, high = fits["CLWdnmin"].new, fits["CLWdnmax"].new
    lwdn = SIGMA * AIR ** 4 - 80.0 + 0.05 * np.arange(COUNT)
    assert fits["CLdnTmax"].count == np.sum((lwdn >= low) & (lwdn <= high)) < COUNT


def test_a_fit_beyond_the_extremely_rare_value_is_held_at_it(example):
    # x up to 1.6: the fit would pass the global coefficient 1.5 of the extremely rare maximum.
    fit = _fit_of("CGSWmax", _generated("CGSWmax", 1.0, 0.0003, 2.0), example)
    assert (fit.new, fit.held_at_e_value) == (1.5, True)
    assert "extremely rare" in fit.reason


def test_the_capped_extremely_rare_value_bounds_the_fit(example):
    # cf2(2) = 0.95 is used as 0.95 in single precision, a hair below: the fit is held at 0.95 as written, which
    # the order check (cf(2) <= cf2(2) as read) passes.
    fit = _fit_of("CDifmax", _generated("CDifmax", 0.9, 0.0001, 2.0), example)
    assert (fit.new, fit.held_at_e_value) == (0.95, True)


def test_a_row_with_too_few_records_keeps_its_value(example):
    columns = _generated("CLWdnmax", 200.0, 0.1, 400.0)
    fit = _fit_of("CLWdnmax", columns, example, share=0.999)
    assert fit.new is None and fit.old == 450.0
    assert f"{COUNT} records enter" in fit.reason and "at least 10000" in fit.reason


def test_out_of_sample_share_measured_on_the_even_days(example):
    # Odd days x = 0.5 + 0.0005 j, even days 0.05 more, j = 0 .. 999. Fitted on the odd days: the 990th smallest,
    # 0.9945, written 0.995; the even days beyond it are those with j > 890: 109 of 1000, far above 1 - Q.
    columns = _records(COUNT)
    j = np.arange(COUNT) % 1000
    even = np.arange(COUNT) >= 1000
    columns["Date"] = 20240101 + 2 * (j % 10) + even
    _set(columns, GSW=50 + (0.5 + 0.0005 * j + 0.05 * even) * SUN)
    fit = _fit_of("CGSWmax", columns, example)
    assert fit.out_of_sample == pytest.approx(0.109)
    assert fit.far


def _configuration_with(tmp_path, replacements):
    text = EXAMPLE.read_text()
    for old, new in replacements:
        assert old in text
        text = text.replace(old, new)
    path = tmp_path / "skyflag.cnf"
    path.write_text(text)
    return read_configuration(path)


def test_rows_the_flag_filter_cut_keep_their_values(tmp_path):
    # qflg 1 with qclim 1 removes every value with a configurable maximum flag (code 2) from the output.
    configuration = _configuration_with(tmp_path, [("4 4            qclim", "1 4            qclim")])
    fits = {f.limit.name: f for f in fit_all(_generated("CDifmax", 0.1, 0.0002, 2.0), configuration, SHARE)}
    assert fits["CDifmax"].new is None and "flag filter" in fits["CDifmax"].reason
    assert "flag filter" not in fits["CGSWmax"].reason  # SWlim 4 keeps the global values flagged 2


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
    fits = fit_all(_generated("CGSWmax", 0.5, 0.0005, 2.0), configuration, SHARE)
    rewritten = tmp_path / "fitted.cnf"
    rewritten.write_text("\n".join(rewritten_lines(configuration, fits, SHARE)) + "\n")
    again = read_configuration(rewritten)
    # x up to 1.4995: fitted 1.490, or held at an extremely rare value of 1.4
    assert [again.limit(1, 0), again.limit(1, 1)] == [min(1.49, cf21), cf21]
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
