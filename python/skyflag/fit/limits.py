"""The configurable limits and, for each, the rule of its fit: which records enter, which normalised quantity is
taken, on which side the limit lies, and how the run flagged it.

Every configurable test compares a measured value with a limit built from one coefficient of the limit table and
quantities of the record. Each is turned here into a comparison of one normalised quantity x with the
coefficient itself: the test flags a record exactly when x lies beyond the coefficient (above it for a maximum,
below it for a minimum). The fitted coefficient is then a quantile of x over the records that enter.

Records enter a fit when the value passed the physically possible and the extremely rare tests (a configurable
flag is allowed: it is what the fit is about) and, for the shortwave limits, when the sun stands at least 10
degrees above the horizon: lower, the 50 W/m2 offsets of the limits outweigh the sun's term and the normalised
quantity means little. The albedo limits take the records whose air temperature places them in their season
(no snow at or above the snow threshold, snow below it), the longwave limits built on the air temperature the
records with a valid air temperature, the pyrgeometer rows the records with the temperatures they compare.
"""

from dataclasses import dataclass

import numpy as np

from .. import _memory_qc

SIGMA = 5.67e-8
SUN_ZENITH_MAX = 80.0  # degrees: the sun at least 10 degrees above the horizon

UPPER, LOWER = "upper", "lower"
COS_Z, AIR_TEMPERATURE = "cos Z", "air temperature"

# Rows 1 to 16 hold a configurable limit and an extremely rare one the first may not pass (the run checks their
# order); row 17 holds two limits of the same kind.
ROWS_WITH_E_VALUE = range(1, 17)


@dataclass(frozen=True)
class Limit:
    name: str  # the limit's column title in the long record
    row: int  # row of the limit table
    item: int  # 0: the row's first value cf(row); 1: its second value cf2(row)
    side: str  # UPPER: the test flags x above the value; LOWER: below it
    decimals: int  # of the fitted value written to the configuration
    quantity: str  # the normalised quantity x, as a formula
    entering: str  # which records enter the fit
    axis: str  # what x is drawn against
    has_e_value: bool  # the row's second value is an extremely rare limit the fitted one may not pass
    flag_codes: tuple  # codes of the test's flags that mean "beyond this limit" (from the engine's table of flags)
    filter_level: int  # the flag filter (qflg) level that removes a value flagged by this test; 0: none does
    threshold: str  # the flag filter threshold for that value ("qclim" or "SWlim")
    normalise: object  # (columns, settings) -> (x, entering mask), both over all records


def _present(*values):
    mask = np.ones(len(values[0]), dtype=bool)
    for value in values:
        mask &= np.isfinite(value)
    return mask


def _codes(columns, title, codes):
    return np.isin(columns[title], codes)


def _sun_term(columns):
    """S * m of the record (top-of-atmosphere irradiance times cos Z to the power 1.2), from the physically possible
    global maximum 1.5 * S * m + 100 of the long record; NaN where the sun is too low for a fit."""
    sun = (columns["PGSWmax"] - 100.0) / 1.5
    return np.where((columns["Z"] < SUN_ZENITH_MAX) & (sun > 0), sun, np.nan)


def _shortwave(value, flag, offset):
    def normalise(columns, settings):
        sun = _sun_term(columns)
        x = (columns[value] - offset) / sun
        return x, _present(x) & _codes(columns, flag, (0, 2))
    return normalise


def _longwave(value, flag):
    def normalise(columns, settings):
        x = columns[value]
        return x, _present(x) & _codes(columns, flag, (0, 1, 2))
    return normalise


def _albedo(snow):
    def normalise(columns, settings):
        reference, up, air = columns["Swup/Sum"], columns["SWup"], columns["Ta"]
        x = (up - 25.0) / np.where(reference > 0, reference, np.nan)
        if snow:  # the snow limit is never above the reference itself
            x = np.where(up > reference, np.inf, x)
        season = (air < settings.snow_threshold) if snow else (air >= settings.snow_threshold)
        codes = (0, 2) if snow else (0, 1)
        valid = settings.snow_threshold > 0
        return x, (valid & _present(x, air, _sun_term(columns)) & season & _codes(columns, "qc9", codes))
    return normalise


def _radiative_temperature(flux):
    """The temperature of a black body that emits the given longwave flux, K."""
    return np.power(np.where(flux > 0, flux, np.nan) / SIGMA, 0.25)


def _within(values, low, high):
    return (values >= low) & (values <= high)


def _tested_longwave(columns, settings, value):
    """Records whose longwave value passed its physically possible and extremely rare tests and lies within the
    fixed configurable limits the run will use (rows 5 and 6 for LWdn, 7 and 8 for LWup): only such a value is
    compared with the air temperature or the other longwave."""
    flag = "qc5" if value == "LWdn" else "qc6"
    return _codes(columns, flag, (0, 1, 2)) & _within(columns[value], *settings.windows[value])


def _against_air(formula, value, e_min, e_max):
    def normalise(columns, settings):
        air = np.where(columns["Ta"] > 0, columns["Ta"], np.nan)
        x = formula(columns[value], air)
        return x, (_present(x) & _tested_longwave(columns, settings, value)
                   & _within(columns[value], columns[e_min], columns[e_max]))
    return normalise


def _between_longwave(sign):
    def normalise(columns, settings):
        x = sign * (columns["LWdn"] - columns["LWup"])
        return x, (_present(x) & _tested_longwave(columns, settings, "LWdn")
                   & _tested_longwave(columns, settings, "LWup")
                   & _within(columns["LWdn"], columns["Lup-Lm2"], columns["Lup+Lm2"]))
    return normalise


def _body_against_air(case, dome):
    def normalise(columns, settings):
        air = np.where(columns["Ta"] > 0, columns["Ta"], np.nan)
        x = np.fmax(np.abs(columns[case] - air), np.abs(columns[dome] - air))  # of the one present, if one is
        return x, _present(x)
    return normalise


def _case_minus_dome(extreme):
    def normalise(columns, settings):
        x = extreme(columns["LWdTc"] - columns["LWdTd"], columns["LWuTc"] - columns["LWuTd"])
        return x, _present(x)
    return normalise


def _codes_beyond(name):
    """The codes of the engine's table of flags that mean that the value lay beyond the limit."""
    return tuple(sorted({code for flag in _memory_qc.flag_table() for code, _, _, _, limit in flag["codes"]
                         if limit == name}))


def _limit(name, row, item, side, decimals, quantity, entering, axis, filter_level, threshold, normalise):
    return Limit(name, row, item, side, decimals, quantity, entering, axis, item == 0 and row in ROWS_WITH_E_VALUE,
                 _codes_beyond(name), filter_level, threshold, normalise)


_SUN = "sun at least 10 degrees high, "
_TESTED_AGAINST_AIR = ("valid Ta, {0} passed the physically possible and extremely rare tests, lies within the "
                       "fitted (or kept) rows {1} and within the extremely rare limits from Ta")
_BETWEEN = ("LWdn and LWup passed the physically possible and extremely rare tests and lie within the fitted (or "
            "kept) rows 5 to 8, LWdn within the extremely rare limits from LWup")


def _shortwave_limit(name, row, value, flag, offset):
    return _limit(name, row, 0, UPPER, 3, f"({value} - {offset:g}) / (S m)",
                  _SUN + f"{value} passed the physically possible and extremely rare tests", COS_Z,
                  1, "SWlim" if value in ("GSW", "DIR") else "qclim", _shortwave(value, flag, offset))


def _longwave_limit(name, row, side, value, flag):
    return _limit(name, row, 0, side, 1, value,
                  f"{value} passed the physically possible and extremely rare tests", AIR_TEMPERATURE,
                  1, "qclim", _longwave(value, flag))


LIMITS = (
    _shortwave_limit("CGSWmax", 1, "GSW", "qc1", 50),
    _shortwave_limit("CDifmax", 2, "DIF", "qc2", 30),
    _shortwave_limit("CDirmax", 3, "DIR", "qc3", 10),
    _shortwave_limit("CSWupmax", 4, "SWup", "qc4", 50),
    _longwave_limit("CLWdnmin", 5, LOWER, "LWdn", "qc5"),
    _longwave_limit("CLWdnmax", 6, UPPER, "LWdn", "qc5"),
    _longwave_limit("CLWupmin", 7, LOWER, "LWup", "qc6"),
    _longwave_limit("CLWupmax", 8, UPPER, "LWup", "qc6"),
    _limit("CSWupmxn", 9, 0, UPPER, 3, "(SWup - 25) / SWdnRef",
           _SUN + "albedo test made and not failed at its extremely rare level, Ta at or above the snow threshold",
           COS_Z, 2, "qclim", _albedo(snow=False)),
    _limit("CSWupmxs", 10, 0, UPPER, 3, "(SWup - 25) / SWdnRef (SWup above SWdnRef: beyond any value)",
           _SUN + "albedo test made and not failed at its extremely rare level, Ta below the snow threshold",
           COS_Z, 2, "qclim", _albedo(snow=True)),
    _limit("CLdnTmin", 11, 0, LOWER, 3, "LWdn / (sigma Ta^4)",
           _TESTED_AGAINST_AIR.format("LWdn", "5 and 6"), AIR_TEMPERATURE, 2, "qclim",
           _against_air(lambda v, t: v / (SIGMA * t ** 4), "LWdn", "LWdnTmin", "LWdnTmax")),
    _limit("CLdnTmax", 12, 0, UPPER, 1, "LWdn - sigma Ta^4",
           _TESTED_AGAINST_AIR.format("LWdn", "5 and 6"), AIR_TEMPERATURE, 2, "qclim",
           _against_air(lambda v, t: v - SIGMA * t ** 4, "LWdn", "LWdnTmin", "LWdnTmax")),
    _limit("CLupTmin", 13, 0, UPPER, 1, "Ta - (LWup / sigma)^(1/4)",
           _TESTED_AGAINST_AIR.format("LWup", "7 and 8"), AIR_TEMPERATURE, 2, "qclim",
           _against_air(lambda v, t: t - _radiative_temperature(v), "LWup", "LwupTmin", "LwupTmax")),
    _limit("CLupTmax", 14, 0, UPPER, 1, "(LWup / sigma)^(1/4) - Ta",
           _TESTED_AGAINST_AIR.format("LWup", "7 and 8"), AIR_TEMPERATURE, 2, "qclim",
           _against_air(lambda v, t: _radiative_temperature(v) - t, "LWup", "LwupTmin", "LwupTmax")),
    _limit("Lup-Clim", 15, 0, UPPER, 1, "LWup - LWdn",
           _BETWEEN, AIR_TEMPERATURE, 0, "qclim", _between_longwave(-1)),
    _limit("Lup+Clim", 16, 0, UPPER, 1, "LWdn - LWup",
           _BETWEEN, AIR_TEMPERATURE, 0, "qclim", _between_longwave(1)),
    _limit("TacdLdn", 17, 0, UPPER, 1, "largest |T - Ta| of LWdTc and LWdTd",
           "valid Ta and a downward pyrgeometer temperature", AIR_TEMPERATURE, 0, "qclim",
           _body_against_air("LWdTc", "LWdTd")),
    _limit("TacdLup", 17, 1, UPPER, 1, "largest |T - Ta| of LWuTc and LWuTd",
           "valid Ta and an upward pyrgeometer temperature", AIR_TEMPERATURE, 0, "qclim",
           _body_against_air("LWuTc", "LWuTd")),
    _limit("Tc-TdMin", 18, 0, LOWER, 1, "smallest case minus dome temperature of the two pyrgeometers",
           "a pyrgeometer with case and dome temperature", AIR_TEMPERATURE, 0, "qclim",
           _case_minus_dome(np.fmin)),
    _limit("Tc-TdMax", 19, 0, UPPER, 1, "largest case minus dome temperature of the two pyrgeometers",
           "a pyrgeometer with case and dome temperature", AIR_TEMPERATURE, 0, "qclim",
           _case_minus_dome(np.fmax)),
)

# Record columns the fits read.
COLUMNS = ("Date", "GSW", "DIF", "DIR", "SWup", "LWdn", "LWup", "Ta", "RH", "LWdTc", "LWdTd", "LWuTc", "LWuTd", "Z",
           "AU", "ClrSW", "G/S min", "G/S max", "DRmax", "PGSWmax", "Swup/Sum", "LWdnTmin", "LWdnTmax", "LwupTmin",
           "LwupTmax", "Lup-Lm2", "Lup+Lm2",
           "qc1", "qc2", "qc3", "qc4", "qc5", "qc6", "qc9", "qc10", "qc11", "qc12", "qc13", "qc14", "qc15", "qc16",
           "qc17", "qc18")


# The fixed longwave rows that decide which values the comparison tests see: row -> (value, 0 low or 1 high end).
WINDOW_ROWS = {5: ("LWdn", 0), 6: ("LWdn", 1), 7: ("LWup", 0), 8: ("LWup", 1)}


@dataclass(frozen=True)
class Settings:
    """What the fits take from the configuration, converted as the run converts it."""
    snow_threshold: float  # kelvin, or -9999 when not valid
    windows: dict  # "LWdn", "LWup" -> (low, high): the fixed configurable limits the comparisons are gated by

    @classmethod
    def of(cls, configuration):
        windows = {"LWdn": (configuration.limit(5, 0), configuration.limit(6, 0)),
                   "LWup": (configuration.limit(7, 0), configuration.limit(8, 0))}
        return cls(configuration.derived["tslim"], windows)

    def with_limit(self, row, value):
        """The settings with a fitted value of one of the rows 5 to 8."""
        if row not in WINDOW_ROWS:
            return self
        quantity, end = WINDOW_ROWS[row]
        window = list(self.windows[quantity])
        window[end] = value
        return Settings(self.snow_threshold, {**self.windows, quantity: tuple(window)})

