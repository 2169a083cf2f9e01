"""The severity of a finding (5 the most severe, 1 the least) and the order of the findings.

  5  a daytime fault of a physically possible limit, a comparison test or the tracker test
  4  a daytime fault of an extremely rare limit or a pyrgeometer temperature test; a pattern over days (clock,
     calibration, shading); an outage mostly by day
  3  a daytime fault of a configurable limit; a fault of a physically possible limit, a comparison, the tracker or
     a pyrgeometer test in twilight or at night
  2  the other faults in twilight or at night; a spike; an outage mostly at night
  1  a night offset

Faults here are the episodes of the flags, named by the most severe family of their codes; spikes and night offsets
are ranked by their cause whatever their family. The findings are ordered by severity, then by their minutes (more
first), then by time."""

from .families import TRACKER

PATTERNS = ("clock", "calibration", "shading")
STRONG = ("physically possible", "comparison", TRACKER)
MIDDLE = ("extremely rare", "pyrgeometer")


def severity(finding):
    if finding.cause == "night-offset":
        return 1
    if finding.cause == "spike":
        return 2
    if finding.cause in PATTERNS:
        return 4
    if not finding.family:  # an outage
        return 4 if finding.sun == "day" else 2
    if finding.sun == "day":
        return 5 if finding.family in STRONG else 4 if finding.family in MIDDLE else 3
    return 3 if finding.family in STRONG + ("pyrgeometer",) else 2


def ranked(findings):
    for finding in findings:
        finding.severity = severity(finding)
    return sorted(findings, key=lambda f: (-f.severity, -f.minutes, f.first, f.quantity))
