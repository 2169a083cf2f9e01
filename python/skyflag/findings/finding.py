"""A finding: what one row of the findings says, made from an episode, from the episodes a cause groups (the night
offsets of a quantity in a month, the episodes a pattern explains), from a pattern alone or from an outage."""

from dataclasses import dataclass

import numpy as np

from .families import CODES, DIRECT_LOST, TESTS, TRACKER, most_severe
from .patterns import longitude_shift, solar_day
from .sun import NAMES

PAGE = "plots/day-{date}.html"  # the report's day page, from the working directory


@dataclass
class Finding:
    first: int  # minutes since 1970 UTC
    last: int
    quantity: str
    tests: str
    codes: str
    minutes: int
    sun: str
    cause: str
    evidence: str
    family: str = ""
    second_cause: str = ""
    focus: int = 0  # the minute whose day shows it
    severity: int = 0

    def page(self, settings):
        """(the report's page of the day that shows the finding, that day as yyyy-mm-dd): days of local mean solar
        time, as the report counts them."""
        day = np.datetime64(int(solar_day([self.focus], longitude_shift(settings))[0]), "D")
        return PAGE.format(date=str(day).replace("-", "")), str(day)


def of_episodes(episodes, cause, evidence, second=None):
    codes = {}
    for episode in episodes:
        for code, count in episode.codes.items():
            codes[code] = codes.get(code, 0) + count
    sun = np.sum([e.sun for e in episodes], axis=0)
    tests = list(dict.fromkeys(e.test for e in episodes))
    quantities = list(dict.fromkeys(TESTS[t].quantity for t in tests))
    return Finding(min(e.first for e in episodes), max(e.last for e in episodes), "/".join(quantities),
                   tests_text(tests), codes_text(codes), int(sum(e.minutes for e in episodes)),
                   NAMES[int(np.argmax(sun))], cause, evidence, family_of(tests, codes),
                   second or "", min(e.first for e in episodes))


def family_of(tests, codes):
    """The most severe family of the codes; that of the tracker test for the direct lost, which no flag marks."""
    return most_severe([CODES[c].family for c in codes]) or (TRACKER if DIRECT_LOST in tests else "")


def of_pattern(pattern, episodes):
    """A pattern's finding, with the codes of the episodes it explains."""
    finding = Finding(pattern.first, pattern.last, pattern.quantity, "", "", pattern.minutes, NAMES[0],
                      pattern.cause, pattern.evidence, focus=pattern.focus)
    if episodes:
        grouped = of_episodes(episodes, pattern.cause, pattern.evidence)
        finding.tests, finding.codes, finding.family = grouped.tests, grouped.codes, grouped.family
        finding.first, finding.last = min(finding.first, grouped.first), max(finding.last, grouped.last)
    return finding


def of_outage(outage):
    if outage.no_record >= outage.minutes:
        evidence = f"no record for {outage.minutes} minutes"
    else:
        evidence = f"{', '.join(outage.quantities)} missing for {outage.minutes} minutes"
        if outage.no_record:
            evidence += f", {outage.no_record} of them without a record"
    return Finding(outage.first, outage.last, "/".join(outage.quantities), "", "", outage.minutes,
                   NAMES[int(np.argmax(outage.sun))] if outage.sun.any() else "", "outage",
                   evidence + f" ({outage.minutes / 1440:.1f} days)" if outage.minutes >= 1440 else evidence,
                   focus=outage.first)


def tests_text(tests):
    """The tests by name, each with its flags: "DIR limits, tracker (qc3)"."""
    texts = []
    for key in tests:
        flags = sorted({flag for flag, code in CODES if CODES[(flag, code)].test == key}, key=lambda f: int(f[2:]))
        texts.append(f"{TESTS[key].name} ({', '.join(flags)})" if flags else TESTS[key].name)
    return "; ".join(texts)


def codes_text(codes):
    """Each flag code with its meaning and its minutes, most minutes first: "qc3=5 below physically possible min
    (188 min)"."""
    ordered = sorted(codes.items(), key=lambda item: (-item[1], item[0]))
    return "; ".join(f"{flag}={code} {CODES[(flag, code)].words} ({count} min)" for (flag, code), count in ordered)
