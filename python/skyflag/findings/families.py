"""The tests an episode is made of and the family of each failing code, from the engine's tables of flags and
counters (skyflag._memory_qc): nothing of them is written down here.

A failing code is one that a counter of the summary counts. Its family is the kind of that counter (physically
possible, extremely rare, configurable, comparison), except for two families of their own: the sun-tracker code
(the one meaning "tracker off the sun", which sets qc2 and qc3 together) and the tests of a pyrgeometer's case or
dome temperature (the flags that speak for one of those temperatures).

A test is what an episode follows: one flag (a quantity's limit tests, or one test between quantities) with every
failing level it has, or the tracker test across the two flags it sets."""

from dataclasses import dataclass

from .. import _memory_qc

# Families, most severe first: a value that cannot be physical, then one that contradicts the other quantities.
FAMILIES = ("physically possible", "comparison", "tracker", "extremely rare", "pyrgeometer", "configurable")
TRACKER = "tracker"
PYRGEOMETER = "pyrgeometer"
# The quantities that are a pyrgeometer's case and dome temperatures.
PYRGEOMETER_TEMPERATURES = ("LWdTc", "LWdTd", "LWuTc", "LWuTd")
_TRACKER_TOKEN = "tracker_off_the_sun"
_KINDS = {title: kind for title, _, kind, _ in _memory_qc.counter_table()}


@dataclass(frozen=True)
class Code:
    flag: str
    code: int
    test: str  # the key of its test
    family: str
    words: str  # its meaning, e.g. "below physically possible min"
    below: bool  # a value below a lower limit


@dataclass(frozen=True)
class Test:
    key: str  # the flag's title, or "tracker"
    name: str  # what it tests, e.g. "DIR limits, tracker"
    quantity: str  # the quantity it judges: the first the flag speaks for (DIR for the tracker)
    quantities: tuple  # every quantity it speaks for


def _tables():
    codes, tests = {}, {}
    for flag in _memory_qc.flag_table():
        title, quantities = flag["title"], tuple(flag["quantities"])
        for code, token, words, counter, _ in flag["codes"]:
            kind = _KINDS.get(counter)
            if kind not in FAMILIES:
                continue  # not a failure: not tested, passed, a correction's kind
            if token == _TRACKER_TOKEN:
                key, family = TRACKER, TRACKER
            else:
                key = title
                family = PYRGEOMETER if quantities[0] in PYRGEOMETER_TEMPERATURES else kind
            codes[(title, code)] = Code(title, code, key, family, words, token.startswith("below"))
            if key == TRACKER:
                known = tests.get(TRACKER)
                flags = (known.quantities if known else ()) + quantities
                tests[TRACKER] = Test(TRACKER, words, "DIR", flags)
            else:
                tests[key] = Test(key, flag["test"], quantities[0], quantities)
    return codes, tests


CODES, TESTS = _tables()
# Not a flag's test: the direct lost while the global shows the sun, which no flag marks where the diffuse is low
# (the test of the global against the sum needs 50 W/m2 of it).
DIRECT_LOST = "direct-lost"
TESTS[DIRECT_LOST] = Test(DIRECT_LOST, "direct lost while the global shows the sun", "DIR", ("DIR", "GSW", "DIF"))
# The flags that hold failing codes, in the order of the record line.
FLAGS = tuple(dict.fromkeys(flag for flag, _ in CODES))


def most_severe(families):
    """The most severe of some families, "" for none."""
    return min(families, key=FAMILIES.index, default="")
