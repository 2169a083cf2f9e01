"""Meaning of the flag codes: legend texts for each code, and the kind of test a failing code belongs to."""

import numpy as np

COMMON_CODES = {
    1: "below configurable min",
    2: "above configurable max",
    3: "below extremely rare min",
    4: "above extremely rare max",
    5: "below physically possible min",
    6: "above physically possible max",
    8: "below Rayleigh limit",
    9: "tracker off the sun",
}

RATIO_CODES = {1: "outside bounds, Z <= 75", 2: "outside bounds, 75 < Z < 93"}

SPECIAL_CODES = {
    "qc7": RATIO_CODES,
    "qc8": RATIO_CODES,
    "qc9": {1: "above albedo limit (C), no snow", 2: "above albedo limit (C), snow",
            3: "above albedo limit (E), no snow", 4: "above albedo limit (E), snow",
            5: "above shortwave down + 25", 6: "above shortwave down and GSW + 25"},
    "qc13": {3: "below lower bound", 4: "above upper bound"},
    "qc19": {3: "outside temperature range", 4: "more than 20 K from AvgLWT"},
}
for name in ("qc14", "qc15", "qc16", "qc17", "qc18"):
    SPECIAL_CODES[name] = SPECIAL_CODES["qc13"]

NOT_TESTED = -1
PASSED = 0


def describe(flag, code):
    """A legend text for one flag code, e.g. "qc1=4 above extremely rare max"."""
    meaning = SPECIAL_CODES.get(flag, COMMON_CODES).get(code)
    if code == NOT_TESTED:
        meaning = "not tested"
    elif code == PASSED:
        meaning = "passed"
    return f"{flag}={code} {meaning}" if meaning else f"{flag}={code}"




class Worst:
    """The worst outcome of a record's tests, from least to most severe: a record is as bad as its worst flag."""
    MISSING, PASSED, CONFIGURABLE, COMPARISON, EXTREMELY_RARE, PHYSICALLY_POSSIBLE = range(6)


CATEGORY_NAMES = ("missing (no radiation value)", "passed", "configurable limit", "comparison test",
                  "extremely rare limit", "physically possible limit")
CATEGORY_COLOURS = ("#b0b0b0", "#d6ecd2", "#f2d43a", "#2f7fd8", "#f08a24", "#b71c1c")
RADIATION_FLAGS = tuple(f"qc{i}" for i in range(1, 7))  # GSW, DIF, DIR, SWup, LWdn, LWup limit tests
TEST_FLAGS = tuple(f"qc{i}" for i in range(1, 20))


def _limit_codes(flag):
    codes = {1: Worst.CONFIGURABLE, 2: Worst.CONFIGURABLE, 3: Worst.EXTREMELY_RARE, 4: Worst.EXTREMELY_RARE,
             5: Worst.PHYSICALLY_POSSIBLE, 6: Worst.PHYSICALLY_POSSIBLE}
    if flag == "qc2":
        codes.update({8: Worst.PHYSICALLY_POSSIBLE, 9: Worst.COMPARISON})  # Rayleigh limit, tracker off the sun
    if flag == "qc3":
        codes[9] = Worst.COMPARISON
    return codes


# flag -> {code: category}, as the daily counters count them (pqc, eqc, nqc, cqc); other positive codes are
# failures of the configurable kind.
CODE_CATEGORIES = {
    **{flag: _limit_codes(flag) for flag in RADIATION_FLAGS},
    "qc7": {1: Worst.COMPARISON, 2: Worst.COMPARISON},
    "qc8": {1: Worst.COMPARISON, 2: Worst.COMPARISON},
    "qc9": {**dict.fromkeys((1, 2, 3, 4), Worst.CONFIGURABLE), 5: Worst.COMPARISON, 6: Worst.COMPARISON},
    **{f"qc{i}": {1: Worst.CONFIGURABLE, 2: Worst.CONFIGURABLE, 3: Worst.COMPARISON, 4: Worst.COMPARISON}
       for i in (10, 11, 12)},
    **{f"qc{i}": {} for i in range(13, 20)},
}


def worst_categories(table):
    """Per record, the category of its worst flag: a failure of the most severe kind, else passed, or missing
    when none of the six radiation values was tested."""
    worst = np.full(len(table), Worst.PASSED)
    for flag in TEST_FLAGS:
        codes = np.nan_to_num(table[flag], nan=NOT_TESTED).astype(int)
        category = np.where(codes > PASSED, Worst.CONFIGURABLE, Worst.PASSED)
        for code, kind in CODE_CATEGORIES[flag].items():
            category[codes == code] = kind
        worst = np.maximum(worst, category)
    untested = np.all([np.nan_to_num(table[f], nan=NOT_TESTED) == NOT_TESTED for f in RADIATION_FLAGS], axis=0)
    worst[untested & (worst == Worst.PASSED)] = Worst.MISSING
    return worst


FLAG_SUBJECTS = {
    "qc1": "GSW limits", "qc2": "DIF limits, Rayleigh limit, tracker", "qc3": "DIR limits, tracker",
    "qc4": "SWup limits", "qc5": "LWdn limits", "qc6": "LWup limits", "qc7": "GSW against DIR + DIF",
    "qc8": "DIF / GSW", "qc9": "SWup against downwelling shortwave", "qc10": "LWdn against air temperature",
    "qc11": "LWup against air temperature", "qc12": "LWdn against LWup", "qc13": "LWdTc against Ta",
    "qc14": "LWdTd against Ta", "qc15": "LWuTc against Ta", "qc16": "LWuTd against Ta",
    "qc17": "case minus dome, downward pyrgeometer", "qc18": "case minus dome, upward pyrgeometer", "qc19": "Ta",
}
