"""The fit of one limit: the share Q of the entering records inside it, checked on days it was not fitted on.

The fitted value is the order statistic that leaves at least Q of the entering records inside the limit (the
tests flag only a value strictly beyond a limit, so a record equal to it is inside), rounded outward to the
decimals written to the configuration. It is never wider than the row's extremely rare value as the run uses
it: the configuration's checks demand the configurable value inside the extremely rare one, so a fit that would
pass it is held at it and says so.

Out of sample: the same rule fitted on the odd days of the month alone, and the share of the even days' entering
records beyond that value is measured. It should be near 1 - Q; it is called far when it is below half of 1 - Q
or above twice it.
"""

import math
from dataclasses import dataclass

import numpy as np

from .limits import COS_Z, LOWER, UPPER, flagged_as_run

EXPECTED_OUTSIDE = 10  # a fit needs at least this many entering records expected beyond its limit
FAR_FACTOR = 2.0


@dataclass
class Fit:
    limit: object  # Limit
    old: float
    new: float = None  # None: the row keeps its value (reason says why)
    reason: str = ""
    held_at_e_value: bool = False
    count: int = 0  # entering records
    first_day: int = 0
    last_day: int = 0  # yyyymmdd of the first and last entering record
    share_as_run: float = math.nan  # of the entering records the run flagged beyond the old value
    share_new: float = math.nan  # of the entering records beyond the new value
    out_of_sample: float = math.nan  # of the even days' entering records beyond the value fitted on the odd days
    x: object = None  # normalised quantity of the entering records
    axis_values: object = None  # what x is drawn against, for the entering records
    expected_outside: float = math.nan  # 1 - Q

    @property
    def far(self):
        """The out-of-sample share is far from 1 - Q."""
        expected = self.expected_outside
        return bool(np.isfinite(self.out_of_sample) and
                    not expected / FAR_FACTOR <= self.out_of_sample <= expected * FAR_FACTOR)


def minimum_records(share):
    return math.ceil(EXPECTED_OUTSIDE / (1.0 - share))


def _outward(value, decimals, side):
    scaled = round(value * 10 ** decimals, 6)  # so that a value already on the grid stays on it
    return (math.ceil(scaled) if side == UPPER else math.floor(scaled)) / 10 ** decimals


def quantile_value(x, share, limit):
    """The value leaving at least the share of x inside the limit, rounded outward to the limit's decimals."""
    inside = math.ceil(share * len(x) - 1e-9)
    at = inside - 1 if limit.side == UPPER else len(x) - inside
    value = np.partition(x, at)[at]  # the order statistic alone, without sorting all of x
    if not np.isfinite(value):
        return value
    return _outward(float(value), limit.decimals, limit.side)


def bounded(value, limit, e_values):
    """value held inside the row's extremely rare value (e_values: as read and as the run caps it). Returns
    (value, held)."""
    if not limit.has_e_value:
        return value, False
    e_read, e_used = e_values
    if limit.side == UPPER:
        bound = min(e_read, round(e_used, limit.decimals))
        bound = bound if bound <= e_read else _outward(e_used, limit.decimals, LOWER)
        return (value, False) if value <= bound else (bound, True)
    bound = max(e_read, round(e_used, limit.decimals))
    bound = bound if bound >= e_read else _outward(e_used, limit.decimals, UPPER)
    return (value, False) if value >= bound else (bound, True)


def share_beyond(x, value, side):
    """The share of x beyond the value. Values within rounding noise of it count as on it: the records hold
    rounded values, and a difference of two of them is not exactly on the decimal grid of the limits."""
    if len(x) == 0:
        return math.nan
    tolerance = 1e-9 * max(1.0, abs(value))
    return float(np.mean(x > value + tolerance) if side == UPPER else np.mean(x < value - tolerance))


def odd_days(dates):
    """Per record: whether its date (yyyymmdd) is an odd day of the month."""
    return np.mod(dates, 100) % 2 == 1


def fit_limit(limit, columns, settings, configuration, share, odd):
    """The fit of one limit over the records (columns), odd telling each record's half."""
    old = configuration.limit(limit.row, limit.item)
    fit = Fit(limit, old, expected_outside=1.0 - share)
    cut = _cut_by_filter(limit, configuration)
    if cut:
        fit.reason = cut
        return fit
    x, entering = limit.normalise(columns, settings)
    fit.count = int(entering.sum())
    fit.x = x[entering]
    fit.axis_values = _axis(limit, columns, entering)
    if fit.count:
        dates = columns["Date"][entering]
        fit.first_day, fit.last_day = int(dates.min()), int(dates.max())
        fit.share_as_run = float(flagged_as_run(limit, columns)[entering].mean())
    needed = minimum_records(share)
    if fit.count == 0:
        fit.reason = "keeps its value: no record enters (the quantities it needs are not measured, or never valid)"
        return fit
    if fit.count < needed:
        fit.reason = (f"keeps its value: {fit.count} records enter, a fit with Q = {share:g} needs at least "
                      f"{needed}")
        return fit
    e_values = ((configuration.limit(limit.row, 1), configuration.used_limit(limit.row, 1)) if limit.has_e_value
                else None)
    fit.new, fit.held_at_e_value = bounded(quantile_value(fit.x, share, limit), limit, e_values)
    fit.share_new = share_beyond(fit.x, fit.new, limit.side)
    if fit.held_at_e_value:
        fit.reason = "held at the extremely rare value, which the fit would pass"
    fit.out_of_sample = _out_of_sample(limit, fit.x, odd[entering], share, e_values)
    return fit


def _out_of_sample(limit, x, odd, share, e_values):
    fitted_on, checked_on = x[odd], x[~odd]
    if min(len(fitted_on), len(checked_on)) < minimum_records(share) / 2:
        return math.nan
    value, _ = bounded(quantile_value(fitted_on, share, limit), limit, e_values)
    return share_beyond(checked_on, value, limit.side)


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
