"""Meaning of the flag codes, from the engine's table of flags: legend texts for each code, and the kind of test a
failing code belongs to (the kind of the counter that counts it)."""

import numpy as np

from .. import _memory_qc

_FLAGS = {flag["title"]: flag for flag in _memory_qc.flag_table()}
_WORDS = {title: {code: words for code, _, words, _, _ in flag["codes"]} for title, flag in _FLAGS.items()}
_COUNTER_KINDS = {title: kind for title, _, kind, _ in _memory_qc.counter_table()}

NOT_TESTED = -1
PASSED = 0


def describe(flag, code):
    """A legend text for one flag code, e.g. "qc1=4 above extremely rare max"."""
    meaning = _WORDS.get(flag, {}).get(code)
    return f"{flag}={code} {meaning}" if meaning else f"{flag}={code}"


class Worst:
    """The worst outcome of a record's tests, from least to most severe: a record is as bad as its worst flag."""
    MISSING, PASSED, CONFIGURABLE, COMPARISON, EXTREMELY_RARE, PHYSICALLY_POSSIBLE = range(6)


CATEGORY_NAMES = ("missing (no radiation value)", "passed", "configurable limit", "comparison test",
                  "extremely rare limit", "physically possible limit")
CATEGORY_COLOURS = ("#b0b0b0", "#d6ecd2", "#f2d43a", "#2f7fd8", "#f08a24", "#b71c1c")
RADIATION_FLAGS = tuple(f"qc{i}" for i in range(1, 7))  # GSW, DIF, DIR, SWup, LWdn, LWup limit tests
TEST_FLAGS = tuple(f"qc{i}" for i in range(1, 20))


_KINDS = {"physically possible": Worst.PHYSICALLY_POSSIBLE, "extremely rare": Worst.EXTREMELY_RARE,
          "comparison": Worst.COMPARISON, "configurable": Worst.CONFIGURABLE}

# flag -> {code: category}, as the daily counters count them (pqc, eqc, nqc, cqc); other positive codes are
# failures of the configurable kind.
CODE_CATEGORIES = {title: {code: _KINDS[_COUNTER_KINDS[counter]] for code, _, _, counter, _ in _FLAGS[title]["codes"]
                           if _COUNTER_KINDS.get(counter) in _KINDS}
                   for title in TEST_FLAGS}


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


FLAG_SUBJECTS = {title: _FLAGS[title]["test"] for title in TEST_FLAGS}


def code_category(flag, code):
    """The category of a failing code of a test flag."""
    return CODE_CATEGORIES[flag].get(code, Worst.CONFIGURABLE)


def flag_explanations():
    """What the report says of each test flag, from the engine's table of flags: its test and, per failing code,
    its meaning, its category and the record column of the limit it crossed ("" without one), e.g.
    {"flag": "qc3", "test": "DIR limits, tracker", "codes": {"5": ["below physically possible min", 5, "PDirmin"]}}.
    """
    return [dict(flag=title, test=FLAG_SUBJECTS[title],
                 codes={str(code): [words, code_category(title, code), limit]
                        for code, _, words, _, limit in _FLAGS[title]["codes"] if code > PASSED})
            for title in TEST_FLAGS]


def flags_set(table, records):
    """Per record (positions in table): [[test index, code, value of the crossed limit or None], ...] of each test
    flag set to a failure, the limit's value from the record where it holds one (long records)."""
    limits = {title: {code: limit for code, _, _, _, limit in _FLAGS[title]["codes"]} for title in TEST_FLAGS}
    found = [[] for _ in records]
    for index, flag in enumerate(TEST_FLAGS):
        codes = np.nan_to_num(table[flag][records], nan=NOT_TESTED).astype(int)
        for at in np.flatnonzero(codes > PASSED):
            limit = limits[flag].get(codes[at], "")
            value = table[limit][records[at]] if limit else np.nan
            found[at].append([index, int(codes[at]), float(value) if np.isfinite(value) else None])
    return found
