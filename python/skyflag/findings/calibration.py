"""The rule of `calibration`: one component drifting against the others over weeks, seen in the closure ratio.

With the sun at least 15 degrees high (zenith angle below 75), the global, diffuse and direct passing their limit
tests and the global and the sum above 50 W/m2, GSW / (DIR + DIF) is 1 but for the instruments' errors, whatever
the sky. Each day's median ratio (of at least MINUTES such minutes) is smoothed by the median of the DAYS_SMOOTHED
days around it; a pattern is a run of at least WEEKS * 7 such days whose smoothed ratio lies OFF or more from 1 on
one side. The evidence gives the run's median ratio, the ratio of the days outside it and the trend over the run.
The ratio cannot tell which side drifted: a global reading low and a direct or diffuse reading high look alike."""

import numpy as np

from .minutes import limit_flag
from .patterns import Pattern, day_text

ZENITH = 75.0
MINUTES = 60
DAYS_SMOOTHED = 5
OFF = 0.03
WEEKS = 1


class CalibrationRule:
    def __init__(self):
        self._days = []  # (day, median ratio, minutes, first minute, last minute)

    def add_day(self, day, span):
        ratio = span.closure
        usable = np.isfinite(ratio) & (span.zenith < ZENITH)
        for quantity in ("GSW", "DIF", "DIR"):
            usable &= span.flags[limit_flag(quantity)] == 0
        count = int(usable.sum())
        if count >= MINUTES:
            self._days.append((day, float(np.median(ratio[usable])), count, int(span.time[0]), int(span.time[-1])))

    def patterns(self):
        if not self._days:
            return []
        ratios = np.array([d[1] for d in self._days])
        half = DAYS_SMOOTHED // 2
        smoothed = np.array([np.median(ratios[max(0, i - half):i + half + 1]) for i in range(len(ratios))])
        side = np.where(smoothed <= 1 - OFF, -1, np.where(smoothed >= 1 + OFF, 1, 0))
        patterns = []
        start = 0
        for i in range(1, len(side) + 1):
            if i == len(side) or side[i] != side[start]:
                if side[start] and i - start >= 7 * WEEKS:
                    patterns.append(self._pattern(start, i, ratios))
                start = i
        return patterns

    def _pattern(self, start, end, ratios):
        days = self._days[start:end]
        inside = ratios[start:end]
        outside = np.concatenate((ratios[:start], ratios[end:]))
        numbers = np.array([d[0] for d in days], dtype=float)
        slope = np.polyfit(numbers, inside, 1)[0] * 7 if len(days) > 1 else 0.0
        median = float(np.median(inside))
        evidence = (f"GSW / (DIR + DIF) {median:.3f} (daily medians {inside.min():.3f} to {inside.max():.3f}) on "
                    f"{len(days)} days from {day_text(days[0][0])} to {day_text(days[-1][0])}")
        evidence += (f", against {np.median(outside):.3f} on the {len(outside)} other days" if len(outside)
                     else ", every day of the run")
        evidence += (f"; trend {100 * slope:+.2f} % a week: "
                     + ("the global low against direct + diffuse, or one of them high" if median < 1 else
                        "the global high against direct + diffuse, or one of them low"))
        focus = days[int(np.argmax(np.abs(inside - 1)))][3]
        return ClosurePattern("calibration", "GSW", days[0][3], days[-1][4], sum(d[2] for d in days), focus,
                              evidence, low=median < 1)


class ClosurePattern(Pattern):
    """A calibration pattern explains the shortwave episodes by day within its span whose closure ratio errs on its
    side: on average at least half of OFF from 1."""

    def __init__(self, *arguments, low):
        super().__init__(*arguments)
        self.low = low

    def explains(self, episode):
        if not super().explains(episode) or not episode.closure_count:
            return False
        ratio = episode.closure_sum / episode.closure_count
        return ratio <= 1 - OFF / 2 if self.low else ratio >= 1 + OFF / 2
