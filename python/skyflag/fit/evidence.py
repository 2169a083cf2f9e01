"""Independent evidence that a record is good or wrong, per configurable limit.

A limit's own test cannot tell whether a record beyond it is wrong: that it lies beyond is all the test knows. The
evidence comes from what the record says otherwise: the other comparison tests, which relate the quantity to other
instruments, and, for the longwave, the humidity and the sky state the shortwave shows. A rule names, for one
limit, the records the evidence calls good (a working instrument is seen to read them) and those it calls suspect
(the evidence says the value is wrong on the side the limit guards). Records it says nothing of are neither.

Shortwave: the three components measure the same sunlight, so global / (direct + diffuse) within the bounds of
the comparison test for the record's zenith range (the record's own "G/S min" and "G/S max") says that all three
read right. A global above its bound says the global is too high or the sum too low; below it, the sum too high.
The diffuse ratio bound ("DRmax") and a tracker off the sun (the diffuse sensor receiving nearly as much as the
clear-sky model gives, and nearly all of it diffuse) say the diffuse is too high.

Longwave: no second instrument measures the same quantity, so the evidence is weaker. A cloudless sky emits less
than a black body at the air temperature; how much less follows from the air's humidity (the clear-sky emissivity
of Brutsaert, 1975). Fog and low cloud (relative humidity of 90 % or more, or an overcast sky by the shortwave)
emit about as a black body at the air temperature. The comparison of LWdn with LWup at its extremely rare level,
and the pyrgeometer's body temperatures against the air (their flags at the extremely rare level), tell a grossly
wrong value of either.

Rows 9, 10 and 17 to 19 have no evidence: the only test of the upwelling shortwave against the downwelling is the
albedo test those rows belong to, and the only tests of the pyrgeometer body temperatures are those of rows 17 to
19 themselves.
"""

from dataclasses import dataclass

import numpy as np

from .floors import PYRGEOMETER
from .limits import SIGMA, SUN_ZENITH_MAX
SUM_MIN = 50.0  # W/m2: closure is judged only where direct + diffuse exceeds this (as in the comparison test)
TRACKER_SHARE = 0.85  # a tracker off the sun: the diffuse sensor sees this share of the clear-sky model or more,
#                       and this share of what arrives is diffuse or more
TRACKER_DIFFUSE_MIN = 50.0  # W/m2
CLEAR_DIFFUSE_SHARE = 0.25  # a cloudless sky by the shortwave: diffuse at most this share of the global
CLEAR_GLOBAL_MIN = 200.0  # W/m2, and the global at least this
OVERCAST_DIFFUSE_SHARE = 0.9  # an overcast sky by the shortwave: diffuse at least this share of the global
SATURATED_HUMIDITY = 90.0  # percent: fog or low cloud
CLEAR_SKY_ALLOWANCE = 0.8  # LWdn below this share of the clear-sky emission is suspect
EXTREMELY_RARE_CODES = (3, 4)


@dataclass(frozen=True)
class Rule:
    good: str  # which records the evidence calls good, in words
    suspect: str  # which it calls suspect
    classify: object  # (columns) -> (good, suspect), boolean masks over all records


def _finite(*values):
    mask = np.ones(len(values[0]), dtype=bool)
    for value in values:
        mask &= np.isfinite(value)
    return mask


def _ratio(numerator, denominator, valid):
    return np.divide(numerator, denominator, out=np.full(len(valid), np.nan), where=valid & (denominator != 0))


def closure(c):
    """(agrees, global high, global low) per record: global / (direct + diffuse) against the comparison test's
    bounds for the record's zenith range, where the sum exceeds 50 W/m2 and the sun is at least 10 degrees high."""
    total = c["DIR"] + c["DIF"]
    testable = _finite(c["GSW"], total, c["G/S min"], c["G/S max"]) & (total > SUM_MIN) & (c["Z"] < SUN_ZENITH_MAX)
    ratio = _ratio(c["GSW"], total, testable)
    high, low = testable & (ratio > c["G/S max"]), testable & (ratio < c["G/S min"])
    return testable & ~high & ~low, high, low


def _diffuse_ratio_fails(c):
    valid = _finite(c["GSW"], c["DIF"], c["DRmax"]) & (c["GSW"] > SUM_MIN)
    return valid & (_ratio(c["DIF"], c["GSW"], valid) > c["DRmax"])


def _tracker_off(c):
    """The run's tracker flag, or its criterion from the values where the run did not make the test."""
    flagged = np.isin(c["qc2"], (9,)) | np.isin(c["qc3"], (9,))
    arriving = np.where(_finite(c["DIR"], c["DIF"]), c["DIR"] + c["DIF"], c["GSW"])
    valid = (_finite(arriving, c["DIF"], c["ClrSW"]) & (c["ClrSW"] > 0) & (arriving > 0)
             & (c["DIF"] > TRACKER_DIFFUSE_MIN))
    seen = (_ratio(arriving, c["ClrSW"], valid) >= TRACKER_SHARE) & (_ratio(c["DIF"], arriving, valid) >= TRACKER_SHARE)
    return flagged | (valid & seen)


def _global(c):
    agrees, high, _ = closure(c)
    return agrees & ~_diffuse_ratio_fails(c), high


def _diffuse(c):
    agrees, _, low = closure(c)
    ratio, tracker = _diffuse_ratio_fails(c), _tracker_off(c)
    return agrees & ~ratio & ~tracker, low | ratio | tracker


def _direct(c):
    agrees, _, low = closure(c)
    return agrees & ~_tracker_off(c), low


def _reflected(c):
    agrees, _, _ = closure(c)
    reference = c["Swup/Sum"]
    valid = _finite(c["SWup"], reference)
    return agrees & valid & (c["SWup"] <= reference), valid & (c["SWup"] > reference + 25.0)


# Longwave

def black_body(c):
    """sigma Ta^4, W/m2 (NaN without a valid air temperature)."""
    air = np.where(c["Ta"] > 0, c["Ta"], np.nan)
    return SIGMA * air ** 4


def clear_sky_emission(c):
    """LWdn of a cloudless sky from the air temperature and humidity (Brutsaert 1975: emissivity 1.24 (e / Ta)^(1/7)
    with e the vapour pressure in hPa, from the Magnus formula over water)."""
    air = np.where(c["Ta"] > 0, c["Ta"], np.nan)
    humidity = np.where((c["RH"] > 0) & (c["RH"] <= 100), c["RH"], np.nan)
    celsius = air - 273.15
    vapour = humidity / 100 * 6.112 * np.exp(17.62 * celsius / (243.12 + celsius))
    return 1.24 * (vapour / air) ** (1 / 7) * SIGMA * air ** 4


def _sky(c):
    """(cloudless, overcast) by the shortwave, where it can tell."""
    agrees, _, _ = closure(c)
    valid = agrees & _finite(c["GSW"], c["DIF"]) & (c["GSW"] > SUM_MIN)
    share = _ratio(c["DIF"], c["GSW"], valid)
    return (valid & (share <= CLEAR_DIFFUSE_SHARE) & (c["GSW"] >= CLEAR_GLOBAL_MIN),
            valid & (share >= OVERCAST_DIFFUSE_SHARE))


def _flagged(c, *titles):
    mask = np.zeros(len(c["Date"]), dtype=bool)
    for title in titles:
        mask |= np.isin(c[title], EXTREMELY_RARE_CODES)
    return mask


def _downward_body(c):
    return _flagged(c, "qc13", "qc14", "qc17")


def _upward_body(c):
    return _flagged(c, "qc15", "qc16", "qc18")


def _against_lwup(c):
    """(LWdn too low against LWup, LWdn too high against LWup, within both) at the extremely rare level of that
    comparison (the record's "Lup-Lm2" and "Lup+Lm2"), where LWup is measured."""
    valid = _finite(c["LWdn"], c["Lup-Lm2"], c["Lup+Lm2"])
    low, high = valid & (c["LWdn"] < c["Lup-Lm2"]), valid & (c["LWdn"] > c["Lup+Lm2"])
    return low, high, valid & ~low & ~high


def _lwdn_low(c):
    clear = clear_sky_emission(c)
    known = _finite(clear, c["LWdn"])
    below = known & (c["LWdn"] < CLEAR_SKY_ALLOWANCE * clear)
    low, _, _ = _against_lwup(c)
    body = _downward_body(c)
    return known & ~below & ~low & ~body, below | low | body


def _lwdn_high(c):
    cloudless, overcast = _sky(c)
    bb = black_body(c)
    saturated = c["RH"] >= SATURATED_HUMIDITY
    _, high, _ = _against_lwup(c)
    body = _downward_body(c)
    warm_clear = cloudless & _finite(bb, c["LWdn"]) & (c["LWdn"] > bb + PYRGEOMETER)
    return (saturated | overcast) & ~warm_clear & ~high & ~body, warm_clear | high | body


def _lwup(side):
    def classify(c):
        low, high, within = _against_lwup(c)  # LWdn far above LWup: LWup too low; far below: LWup too high
        body = _upward_body(c)
        return within & ~body, (high if side == "low" else low) | body
    return classify


def _between(side):
    def classify(c):
        known = {v: _finite(c[v], c[low], c[high]) for v, low, high in _AIR_LIMITS}
        below = {v: known[v] & (c[v] < c[low]) for v, low, _ in _AIR_LIMITS}
        above = {v: known[v] & (c[v] > c[high]) for v, _, high in _AIR_LIMITS}
        body = _downward_body(c) | _upward_body(c)
        within = {v: known[v] & ~below[v] & ~above[v] for v in known}
        if side == "up minus down":  # large: LWdn too low or LWup too high
            beyond = below["LWdn"] | above["LWup"]
        else:
            beyond = above["LWdn"] | below["LWup"]
        return within["LWdn"] & within["LWup"] & ~body, beyond | body
    return classify


_AIR_LIMITS = (("LWdn", "LWdnTmin", "LWdnTmax"), ("LWup", "LwupTmin", "LwupTmax"))


_CLOSURE = ("global / (direct + diffuse) within the bounds of the comparison test for its zenith range (0.92 to "
            "1.08 up to 75 degrees, 0.85 to 1.15 beyond), direct + diffuse above 50 W/m2, sun at least 10 degrees "
            "high")
_LWUP_WINDOW = "LWdn within the extremely rare limits from LWup (the record's Lup-Lm2 and Lup+Lm2)"
_DOWN_BODY = "a downward pyrgeometer temperature flagged at the extremely rare level (qc13, qc14, qc17)"
_UP_BODY = "an upward pyrgeometer temperature flagged at the extremely rare level (qc15, qc16, qc18)"

RULES = {
    "CGSWmax": Rule(_CLOSURE + ", and the diffuse ratio within its bound",
                    "global above the closure bound (global too high against direct + diffuse)", _global),
    "CDifmax": Rule(_CLOSURE + ", the diffuse ratio within its bound, no sign of a tracker off the sun",
                    "global below the closure bound (direct + diffuse too high), the diffuse ratio above its bound "
                    "(DRmax), or a tracker off the sun (the run's tracker flag, or the diffuse sensor seeing 85 % "
                    "or more of the clear-sky model, 85 % or more of it diffuse, with more than 50 W/m2 diffuse)",
                    _diffuse),
    "CDirmax": Rule(_CLOSURE + ", no sign of a tracker off the sun",
                    "global below the closure bound (direct + diffuse too high)", _direct),
    "CSWupmax": Rule(_CLOSURE + ", and SWup no more than the downwelling shortwave (Swup/Sum)",
                     "SWup more than 25 W/m2 above the downwelling shortwave (more reflected than arrives)",
                     _reflected),
    "CLWdnmin": Rule("LWdn at or above 80 % of the cloudless-sky emission at the air temperature and humidity, "
                     "within the extremely rare limits from LWup where measured, and no " + _DOWN_BODY[2:],
                     "LWdn below 80 % of the cloudless-sky emission, below the extremely rare limit from LWup, or "
                     + _DOWN_BODY, _lwdn_low),
    "CLWdnmax": Rule("fog or low cloud (relative humidity 90 % or more, or an overcast sky by the shortwave: diffuse "
                     "90 % or more of the global), unless a suspect sign below holds",
                     "LWdn more than 5 W/m2 above sigma Ta^4 under a cloudless sky by the shortwave (diffuse at "
                     "most 25 % of a global of 200 W/m2 or more, closure agreeing), above the extremely rare limit "
                     "from LWup, or " + _DOWN_BODY, _lwdn_high),
    "CLWupmin": Rule(_LWUP_WINDOW + ", and no " + _UP_BODY[2:],
                     "LWdn above the extremely rare limit from LWup (LWup too low), or " + _UP_BODY, _lwup("low")),
    "CLWupmax": Rule(_LWUP_WINDOW + ", and no " + _UP_BODY[2:],
                     "LWdn below the extremely rare limit from LWup (LWup too high), or " + _UP_BODY, _lwup("high")),
    "Lup-Clim": Rule("LWdn and LWup within their extremely rare limits from the air temperature, and no pyrgeometer "
                     "temperature flagged", "LWdn below or LWup above its extremely rare limit from the air "
                     "temperature, or a pyrgeometer temperature flagged at the extremely rare level",
                     _between("up minus down")),
    "Lup+Clim": Rule("LWdn and LWup within their extremely rare limits from the air temperature, and no pyrgeometer "
                     "temperature flagged", "LWdn above or LWup below its extremely rare limit from the air "
                     "temperature, or a pyrgeometer temperature flagged at the extremely rare level",
                     _between("down minus up")),
}
RULES["CLdnTmin"] = RULES["CLWdnmin"]  # LWdn too low, against the air temperature
RULES["CLdnTmax"] = RULES["CLWdnmax"]
RULES["CLupTmin"] = RULES["CLWupmin"]  # LWup too cold for the air temperature
RULES["CLupTmax"] = RULES["CLWupmax"]

NO_EVIDENCE = {
    "CSWupmxn": "the only comparison of the upwelling with the downwelling shortwave is the albedo test this row "
                "belongs to",
    "CSWupmxs": "the only comparison of the upwelling with the downwelling shortwave is the albedo test this row "
                "belongs to",
    "TacdLdn": "the only tests of the pyrgeometer body temperatures are those of rows 17 to 19 themselves",
    "TacdLup": "the only tests of the pyrgeometer body temperatures are those of rows 17 to 19 themselves",
    "Tc-TdMin": "the only tests of the pyrgeometer body temperatures are those of rows 17 to 19 themselves",
    "Tc-TdMax": "the only tests of the pyrgeometer body temperatures are those of rows 17 to 19 themselves",
}
