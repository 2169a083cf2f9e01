"""The rule of `clock`: the record's times shifted against the sun.

On a clear day the global rises and falls symmetrically about solar noon. For each clear day the axis of symmetry
of its global curve is found (the time about which the curve and its mirror image differ least), and the same for
the cosine of the sun's zenith angle of the records, which the engine computed from the record's own times: the
axis of the zenith angle's curve is solar noon by the record's time. The global's axis before it means the values
were stamped too early, the clock late, by the difference.

A clear day here: its daylight minutes (zenith angle below 85 degrees) at least 90 % there, the global reaching
200 W/m2, no minute-to-minute change of more than 5 % of the day's highest global, and the mirror image within 3 %
(root mean square) of it. A pattern: at least CLEAR_DAYS clear days in a row (cloudy days between them do not
count) whose shifts have the same sign, are SHIFT minutes or more and lie within SPREAD minutes of their median."""

import numpy as np

from .patterns import Pattern, day_text

DAYLIGHT_ZENITH = 85.0
COVERED = 0.9
BRIGHT = 200.0  # W/m2
JUMP = 0.05  # of the day's highest global
MIRROR = 0.03  # of the day's highest global
SEARCH = 90  # minutes either side of solar noon in which the global's axis is looked for
SHIFT = 4.0  # minutes
SPREAD = 3.0  # minutes
CLEAR_DAYS = 3
FFT_SIZE = 4096  # above twice the minutes of a day


class ClockRule:
    def __init__(self):
        self._days = []  # (day, shift in minutes, first minute, last minute, daylight minutes)

    def add_day(self, day, span):
        shift = _shift(span)
        if shift is not None:
            self._days.append((day, shift, int(span.time[0]), int(span.time[-1]),
                               int(np.count_nonzero(span.zenith < DAYLIGHT_ZENITH))))

    @property
    def clear_days(self):
        """(day, shift) of every clear day."""
        return [(day, shift) for day, shift, *_ in self._days]

    def patterns(self):
        patterns, run = [], []
        for entry in self._days + [None]:
            if entry is not None and run and _continues(run, entry):
                run.append(entry)
                continue
            if len(run) >= CLEAR_DAYS:
                patterns.append(self._pattern(run))
            run = [entry] if entry is not None and abs(entry[1]) >= SHIFT else []
        return patterns

    def _pattern(self, run):
        shifts = np.array([entry[1] for entry in run])
        median = float(np.median(shifts))
        first_day, last_day = run[0][0], run[-1][0]
        before = [d for d, *_ in self._days if d < first_day]
        after = [d for d, *_ in self._days if d > last_day]
        around = []
        if before:
            around.append(f"the clear day before ({day_text(before[-1])})")
        if after:
            around.append(f"the clear day after ({day_text(after[0])})")
        late = "late" if median > 0 else "early"
        evidence = (f"on {len(run)} clear days from {day_text(first_day)} to {day_text(last_day)} the global's curve "
                    f"is centred {abs(median):.1f} minutes {'before' if median > 0 else 'after'} solar noon by the "
                    f"record's time ({shifts.min():+.1f} to {shifts.max():+.1f} minutes): the record's clock "
                    f"{abs(median):.0f} minutes {late}")
        if around:
            evidence += "; " + " and ".join(around) + (" is" if len(around) == 1 else " are") + " on time"
        earlier = [e[3] for e in self._days if e[0] < first_day]
        later = [e[2] for e in self._days if e[0] > last_day]
        reach = (earlier[-1] + 1 if earlier else run[0][2], later[0] - 1 if later else run[-1][3])
        return ClockPattern("clock", "GSW", run[0][2], run[-1][3], sum(entry[4] for entry in run), run[0][2],
                            evidence, reach=reach)


class ClockPattern(Pattern):
    """A clock pattern explains the shortwave episodes, by day or in twilight, from the clear day on time before
    it to the clear day on time after it: the clock went wrong somewhere between them."""

    def __init__(self, *arguments, reach):
        super().__init__(*arguments)
        self.reach = reach

    def explains(self, episode):
        from .families import TESTS
        from .patterns import SHORTWAVE
        from .sun import NIGHT
        return (TESTS[episode.test].quantity in SHORTWAVE and int(np.argmax(episode.sun)) != NIGHT
                and episode.first <= self.reach[1] and episode.last >= self.reach[0])


def _continues(run, entry):
    shift = entry[1]
    median = float(np.median([e[1] for e in run]))
    return abs(shift) >= SHIFT and np.sign(shift) == np.sign(median) and abs(shift - median) <= SPREAD


def _shift(span):
    """The shift (minutes, positive for a late clock) of a clear day, None for a day that is not clear."""
    minute = (span.time - span.time[0]).astype(np.int64)
    if minute[-1] >= FFT_SIZE // 2:
        return None
    zenith = np.full(minute[-1] + 1, np.nan)
    zenith[minute] = span.zenith
    daylight = zenith < DAYLIGHT_ZENITH
    if daylight.sum() < 60:
        return None
    glob = np.full(len(zenith), np.nan)
    glob[minute] = span.values["GSW"]
    usable = daylight & np.isfinite(glob)
    if usable.sum() < COVERED * daylight.sum():
        return None
    highest = np.nanmax(np.where(usable, glob, np.nan))
    if highest < BRIGHT:
        return None
    steps = np.abs(np.diff(glob[usable]))
    if steps.max(initial=0.0) > JUMP * highest:
        return None
    mu = np.cos(np.radians(np.where(daylight, zenith, 90.0)))
    noon, _ = _axis(mu, usable, None)
    axis, misfit = _axis(glob, usable, noon)
    if axis is None or misfit > MIRROR * highest:
        return None
    return noon - axis


def _axis(values, usable, near):
    """(the time, in minutes from the span's start, about which the values of the usable minutes are most nearly
    symmetric, and the root mean square of the values less their mirror image about it); near a given time when
    near is not None."""
    weight = usable.astype(float)
    held = np.where(usable, values, 0.0)
    spectrum = np.fft.rfft
    pairs = np.fft.irfft(spectrum(weight, FFT_SIZE) ** 2, FFT_SIZE)
    products = np.fft.irfft(spectrum(held, FFT_SIZE) ** 2, FFT_SIZE)
    squares = np.fft.irfft(spectrum(held * held, FFT_SIZE) * spectrum(weight, FFT_SIZE), FFT_SIZE)
    # For a sum m of two minutes i + m - i: the mean square difference of the values over the pairs.
    with np.errstate(invalid="ignore", divide="ignore"):
        misfit = (2.0 * squares - 2.0 * products) / pairs
    enough = pairs > 0.5 * pairs.max()
    sums = np.arange(FFT_SIZE)
    if near is not None:
        enough &= np.abs(sums - 2.0 * near) <= 2 * SEARCH
    if not enough.any():
        return None, np.inf
    candidates = np.where(enough, misfit, np.inf)
    best = int(np.argmin(candidates))
    offset = 0.0
    if 0 < best < FFT_SIZE - 1 and np.isfinite(candidates[best - 1]) and np.isfinite(candidates[best + 1]):
        low, mid, high = candidates[best - 1], candidates[best], candidates[best + 1]
        curvature = low - 2 * mid + high
        if curvature > 0:
            offset = 0.5 * (low - high) / curvature
    return (best + offset) / 2.0, float(np.sqrt(max(candidates[best], 0.0)))
