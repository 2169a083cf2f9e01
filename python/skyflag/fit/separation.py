"""Where a limit separates the records the evidence calls suspect from those it calls good.

Everything here sees a limit as a maximum: a minimum is handed over negated (its records, its values), so that the
test flags x above the limit's value c in both cases. Values are written with the limit's decimals, and a written
value lies on that decimal grid; rounding outward (up, here) leaves a record on the grid inside, as the tests flag
only a value strictly beyond a limit.

The rule: a limit tightened from the generic value g to c newly flags the records in (c, g]. The fit takes the
lowest c on the grid such that
- c is not below the floor (the good records' reach plus the instrument's uncertainty, floors.py);
- at most one in ten of the newly flagged records that the evidence speaks of is good (the false alarms);
- the newly flagged suspect records lie on at least `days_needed` separate days (a fault seen on fewer is an
  incident to look at, not a site's limit).
Where no c qualifies the generic value stays, and the reason says which condition failed. A limit is never
loosened: where the generic value flags good records, the fit page shows how many.
"""

import math
from dataclasses import dataclass

import numpy as np

FALSE_ALARM_TARGET = 0.10


@dataclass
class Sample:
    """Records entering a fit, oriented as a maximum."""
    x: np.ndarray
    good: np.ndarray
    suspect: np.ndarray
    days: np.ndarray  # yyyymmdd per record

    def part(self, mask):
        return Sample(self.x[mask], self.good[mask], self.suspect[mask], self.days[mask])


@dataclass
class Placement:
    value: float = None  # oriented; None: the generic value stays (reason says why)
    reason: str = ""
    floor: float = None  # oriented


def tolerance(value):
    """Values within rounding noise of a limit count as on it: the records hold rounded values, and quantities
    formed from them are not exactly on the decimal grid of the limits."""
    return 1e-9 * max(1.0, abs(value))


def on_grid(value, decimals):
    """value rounded up to the grid of the given decimals (a value already on it stays)."""
    return math.ceil(round(value * 10 ** decimals, 6)) / 10 ** decimals


def _on_grid(values, decimals):
    return np.ceil(np.round(values * 10 ** decimals, 6)) / 10 ** decimals


def beyond(x, value):
    return x > value + tolerance(value)


def _counts_below(sorted_x, values):
    """Per value: how many of sorted_x lie at or below it (within the tolerance)."""
    return np.searchsorted(sorted_x, values + 1e-9 * np.maximum(1.0, np.abs(values)), side="right")


def place(sample, generic, reach, uncertainty, physical, decimals, days_needed):
    """The placement of one limit (all values oriented as a maximum). reach: the good records' reach (None when
    unknown); uncertainty: (reach) -> the instrument's uncertainty in x; physical: a floor whatever the records, or
    None."""
    placement = Placement()
    if not sample.good.any() and not sample.suspect.any():
        placement.reason = "no entering record carries the evidence this limit needs"
        return placement
    if reach is None:
        placement.reason = (f"good records lie on fewer than {days_needed} days: their reach, and so the floor, is "
                            f"unknown")
        return placement
    floor = reach + uncertainty(reach)
    if physical is not None:
        floor = max(floor, physical)
    placement.floor = floor
    tightened = _tightened(sample, generic, floor, decimals, days_needed)
    if isinstance(tightened, str):
        placement.reason = tightened
    else:
        placement.value = tightened
    return placement


def _tightened(sample, generic, floor, decimals, days_needed):
    """The lowest qualifying value below the generic one, or the reason why there is none."""
    x = sample.x
    inside_generic = ~beyond(x, generic)
    suspects = sample.suspect & inside_generic & beyond(x, floor)
    if on_grid(floor, decimals) >= generic - tolerance(generic):
        return "the generic value already lies within the good records' reach plus the instrument's uncertainty"
    if not suspects.any():
        return ("no suspect record lies between the floor and the generic value: nothing that the evidence calls "
                "wrong to catch")
    order = np.argsort(x, kind="stable")
    sorted_x = x[order]
    good_at_or_below = np.concatenate(([0], np.cumsum(sample.good[order])))
    suspect_at_or_below = np.concatenate(([0], np.cumsum(sample.suspect[order])))
    candidates = np.unique(np.append(_on_grid(sorted_x[(sorted_x >= floor) & (sorted_x < generic)], decimals),
                                     on_grid(floor, decimals)))
    candidates = candidates[candidates < generic - tolerance(generic)]
    at_generic = _counts_below(sorted_x, np.array([generic]))[0]
    below = _counts_below(sorted_x, candidates)
    good = good_at_or_below[at_generic] - good_at_or_below[below]
    suspect = suspect_at_or_below[at_generic] - suspect_at_or_below[below]
    days = _days_beyond(x[suspects], sample.days[suspects], candidates)
    qualifies = (suspect > 0) & (good <= FALSE_ALARM_TARGET * (good + suspect)) & (days >= days_needed)
    if qualifies.any():
        return float(candidates[np.argmax(qualifies)])
    most_days = int(days.max())
    if most_days < days_needed:
        return (f"the suspect records between the floor and the generic value lie on {most_days} day"
                f"{'s' if most_days != 1 else ''}; a limit needs them on at least {days_needed}")
    return ("suspect and good records are mixed: wherever the limit would catch suspect records on enough days, "
            "more than one in ten of those it newly flags is good")


def _days_beyond(x, days, candidates):
    """Per candidate value: on how many separate days some of the records (x, days) lie beyond it."""
    codes, index = np.unique(days, return_inverse=True)
    highest = np.full(len(codes), -np.inf)
    np.maximum.at(highest, index, x)
    return len(codes) - _counts_below(np.sort(highest), candidates)
