"""Meaning of the flag codes, for legends: the common meaning of qc1..qc18 and the flags that differ from it."""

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
