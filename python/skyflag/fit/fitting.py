"""The fit of one limit by the evidence, and the checks that it holds.

The limit is placed where it separates the records the evidence calls suspect from those it calls good
(separation.py), never tighter than the floor (floors.py), and only ever tightened from the generic value (so
it stays inside the row's extremely rare value, as the configuration's checks demand). Then it must hold:
- out of sample: placed again on the odd days of the month alone (with the days needed halved), the share of the
  even days' entering records beyond that value is within a factor of two of the share of all entering records
  beyond the fitted value. A limit that predicts fewer than MEASURABLE flagged records on the even days cannot be
  checked, and is not placed.
- across the record: placed on each year alone (several years pooled) or each half of the record (one year), the
  values are reported as its spread.
A limit that fails a check keeps the generic value, and the reason says which check failed.
"""

import math
from dataclasses import dataclass, field

import numpy as np

from .evidence import NO_EVIDENCE, RULES
from .floors import FLOOR_DAYS, FLOORS, reach
from .limits import COS_Z, UPPER
from .separation import Sample, beyond, place

SUSPECT_DAYS = FLOOR_DAYS  # separate days with newly flagged suspect records (and with good records for the reach)
HALF_DAYS = math.ceil(SUSPECT_DAYS / 2)  # the same on half of the record
FAR_FACTOR = 2.0
MEASURABLE = 10  # records a share must predict on the checked days before it is compared


@dataclass
class Fit:
    limit: object  # Limit
    old: float  # the generic value, as read
    new: float = None  # None: the row keeps its value (reason says why)
    reason: str = ""
    count: int = 0  # entering records
    first_day: int = 0
    last_day: int = 0  # yyyymmdd of the first and last entering record
    x: object = None  # normalised quantity of the entering records
    axis_values: object = None  # what x is drawn against, for the entering records
    good: object = None
    suspect: object = None  # evidence per entering record
    floor: float = None  # the good records' reach plus the instrument's uncertainty, or None where unknown
    newly: int = 0  # records beyond the value in force and not beyond the generic one (negative: fewer)
    false_alarms: float = math.nan  # of the newly flagged records, the share the evidence calls good
    generic_flagged: int = 0  # records beyond the generic value
    generic_false_alarms: float = math.nan  # of them, the share the evidence calls good
    suspect_caught_generic: float = math.nan  # of the suspect records, the share beyond the generic value
    suspect_caught: float = math.nan  # the same beyond the value in force
    in_sample: float = math.nan  # of the entering records, the share beyond the value in force
    out_of_sample: float = math.nan  # of the even days' entering records, the share beyond the odd days' value
    suspect_days: int = 0  # separate days of the newly flagged suspect records
    spread: list = field(default_factory=list)  # (part, value or None)

    @property
    def value(self):
        """The value in force: the fitted one, or the generic one."""
        return self.new if self.new is not None else self.old


def odd_days(dates):
    """Per record: whether its date (yyyymmdd) is an odd day of the month."""
    return np.mod(dates, 100) % 2 == 1


class _Row:
    """One limit's entering records oriented as a maximum, with what its placement needs."""

    def __init__(self, limit, sample, generic, air):
        self.limit, self.sample, self.sign = limit, sample, (1.0 if limit.side == UPPER else -1.0)
        self.generic = self.sign * generic
        floor = FLOORS.get(limit.name)
        self.uncertainty = floor and (lambda at: floor.uncertainty({"Ta": air}, at))
        self.physical = None if floor is None or floor.physical is None else self.sign * floor.physical

    def place(self, sample, days_needed):
        return place(sample, self.generic, reach(sample.x, sample.good, sample.days, days_needed),
                     self.uncertainty, self.physical, self.limit.decimals, days_needed)

    def value(self, placement):
        """The placement's value in the limit's own orientation, or None."""
        return None if placement.value is None else round(self.sign * placement.value, self.limit.decimals)

    def share_beyond(self, sample, value):
        return float(beyond(sample.x, self.sign * value).mean()) if len(sample.x) else math.nan


def fit_limit(limit, columns, settings, configuration):
    """The fit of one limit over the records (columns)."""
    fit = Fit(limit, configuration.limit(limit.row, limit.item))
    cut = _cut_by_filter(limit, configuration)
    if cut:
        fit.reason = cut
        return fit
    x, entering = limit.normalise(columns, settings)
    fit.count = int(entering.sum())
    if fit.count == 0:
        fit.reason = "keeps its value: no record enters (the quantities it needs are not measured, or never valid)"
        return fit
    fit.x, fit.axis_values = x[entering], _axis(limit, columns, entering)
    dates = columns["Date"][entering].astype(np.int64)
    fit.first_day, fit.last_day = int(dates.min()), int(dates.max())
    sign = 1.0 if limit.side == UPPER else -1.0
    rule = RULES.get(limit.name)
    if rule is None:
        fit.good = fit.suspect = np.zeros(fit.count, dtype=bool)
        fit.reason = f"keeps its value: no independent evidence ({NO_EVIDENCE[limit.name]})"
        _figures(fit, _Row(limit, Sample(sign * fit.x, fit.good, fit.suspect, dates), fit.old, None))
        return fit
    good, suspect = rule.classify(columns)
    fit.good, fit.suspect = good[entering], suspect[entering]
    row = _Row(limit, Sample(sign * fit.x, fit.good, fit.suspect, dates), fit.old, columns["Ta"][entering])
    placement = row.place(row.sample, SUSPECT_DAYS)
    if placement.floor is not None:
        fit.floor = sign * placement.floor
    fit.new = row.value(placement)
    if fit.new is None:
        fit.reason = f"keeps its value: {placement.reason}"
    else:
        _check_out_of_sample(fit, row, dates)
    fit.spread = _spread(row, dates)
    _figures(fit, row)
    return fit


def _check_out_of_sample(fit, row, dates):
    """Places the limit on the odd days alone and compares the even days' flagged share with the in-sample one;
    a tightened limit that fails the check is not placed."""
    odd = odd_days(dates)
    fitted_on, checked_on = row.sample.part(odd), row.sample.part(~odd)
    value = row.value(row.place(fitted_on, HALF_DAYS))
    if value is None:
        return _unplace(fit, "fitted on the odd days alone, the evidence places no limit")
    fit.out_of_sample = row.share_beyond(checked_on, value)
    in_sample = row.share_beyond(row.sample, fit.new)
    expected = in_sample * len(checked_on.x)
    if expected < MEASURABLE:
        return _unplace(fit, f"too few records flagged to check it out of sample ({expected:.1f} expected on the "
                             f"even days, {MEASURABLE} needed)")
    if not in_sample / FAR_FACTOR <= fit.out_of_sample <= in_sample * FAR_FACTOR:
        return _unplace(fit, f"out of sample the share flagged is {100 * fit.out_of_sample:.3f} % against "
                             f"{100 * in_sample:.3f} % in sample, not within a factor of {FAR_FACTOR:g}")
    return None


def _unplace(fit, why):
    fit.new = None
    fit.reason = f"keeps its value: not stable: {why}"


def _spread(row, dates):
    """The limit placed on each year alone (several years) or each half of the record (one year)."""
    years = dates // 10000
    distinct = np.unique(years)
    if len(distinct) > 1:
        parts = [(str(year), years == year) for year in distinct]
        needed = SUSPECT_DAYS
    else:
        days = np.unique(dates)
        middle = days[len(days) // 2] if len(days) > 1 else days[0] + 1
        parts = [("first half", dates < middle), ("second half", dates >= middle)]
        needed = HALF_DAYS
    return [(name, row.value(row.place(row.sample.part(mask), needed))) for name, mask in parts]


def _figures(fit, row):
    """The headline figures of the value in force against the generic one."""
    sample = row.sample
    in_force, generic = beyond(sample.x, row.sign * fit.value), beyond(sample.x, row.generic)
    newly = in_force & ~generic
    fit.generic_flagged = int(generic.sum())
    if fit.generic_flagged:
        fit.generic_false_alarms = float(sample.good[generic].mean())
    fit.newly = int(newly.sum()) - int((generic & ~in_force).sum())
    if newly.any():
        fit.false_alarms = float(sample.good[newly].mean())
        fit.suspect_days = len(np.unique(sample.days[newly & sample.suspect]))
    suspects = int(sample.suspect.sum())
    if suspects:
        fit.suspect_caught_generic = float((sample.suspect & generic).sum() / suspects)
        fit.suspect_caught = float((sample.suspect & in_force).sum() / suspects)
    fit.in_sample = float(in_force.mean())


def _axis(limit, columns, entering):
    """What the entering records' x is drawn against."""
    if limit.axis == COS_Z:
        return np.cos(np.radians(columns["Z"][entering]))
    return columns["Ta"][entering]


def _cut_by_filter(limit, configuration):
    """Why the run's output cannot show the records beyond this limit, or "" when it can: the flag filter removes
    a value whose flag is above its threshold, so a threshold below the limit's flag code hides them."""
    if not limit.filter_level:
        return ""
    level = configuration.settings.qflg
    threshold = getattr(configuration.settings, limit.threshold)
    if level >= limit.filter_level and threshold < max(limit.flag_codes):
        return (f"keeps its value: the flag filter (qflg {level:g}, {limit.threshold} {threshold:g}) removed the "
                f"values this test flagged from the output, so the records beyond the limit cannot be seen")
    return ""
