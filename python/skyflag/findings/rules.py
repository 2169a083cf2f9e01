"""The causes an episode's own minutes speak for, each a rule on the data with the evidence that chose it. The
causes of patterns over many days (shading, calibration, clock) are in their own modules; causes.py puts them
together.

Every rule below returns a Cause or None; the shares are of the episode's failing minutes unless said otherwise."""

from dataclasses import dataclass

from .families import CODES, PYRGEOMETER, TESTS, TRACKER
from .episodes import AROUND, DIRECT_LOST_BELOW, MOIST_FROM, SUN_SHOWS_FROM
from .minutes import limit_flag
from .sun import DAY

# night-offset: a shortwave value below its lower limits at night, by no more than an offset.
SHORTWAVE_LIMITS = ("GSW", "DIF", "DIR", "SWup")
NIGHT_SHARE = 0.8  # of the minutes in twilight or night
BELOW_SHARE = 0.8  # of the minutes below a lower limit
OFFSET_FLOOR = -15.0  # W/m2: the mean of the values kept, no lower
# outage: the minutes around the episode without a value of a related quantity.
MISSING_SHARE = 0.5
# spike: at most this many failing minutes.
SPIKE_MINUTES = 3
# pyrgeometer: a pyrgeometer temperature test fails in this share of a longwave episode's minutes.
PYRGEOMETER_SHARE = 0.5
# dome: in the morning, moist, a component low against the others.
MORNING_SHARE = 0.6  # of the day minutes
MOIST_SHARE = 0.6  # of the minutes with a humidity
IMBALANCE_SHARE = 0.5  # of the minutes with a closure ratio
# tracker
TRACKER_SHARE = 0.5  # of the minutes with the tracker test's code
SUN_SHARE = 0.5  # of the day minutes with the global showing the sun
LOST_SHARE = 0.6  # of those with the direct lost


@dataclass(frozen=True)
class Cause:
    name: str
    evidence: str


def _share(part, whole):
    return part / whole if whole else 0.0


def _percent(part, whole):
    return f"{100.0 * _share(part, whole):.0f} %"


def night_offset(episode, measured):
    test = TESTS[episode.test]
    if test.quantity not in SHORTWAVE_LIMITS or episode.test != limit_flag(test.quantity):
        return None
    dark = episode.sun[1] + episode.sun[2]
    if _share(dark, episode.minutes) < NIGHT_SHARE or _share(episode.below, episode.minutes) < BELOW_SHARE:
        return None
    if episode.value_count and episode.mean_value < OFFSET_FLOOR:
        return None
    values = (f"mean {episode.mean_value:.1f} W/m2, lowest {episode.value_low:.1f} W/m2 of the values kept"
              if episode.value_count else "every value removed by the flag filter")
    share = _percent(dark, episode.minutes)
    return Cause("night-offset", f"{test.quantity} below its lower limits with the sun down ({share} of the minutes "
                                 f"in twilight or night): {values}, the thermal offset of a pyranometer")


def night_offsets_evidence(quantity, episodes, shift):
    """The evidence of the night offsets of a quantity in a month, one finding."""
    from .patterns import solar_day
    nights = len({int(solar_day([e.first], shift)[0]) for e in episodes})
    count = sum(e.value_count for e in episodes)
    minutes = sum(e.minutes for e in episodes)
    values = (f"mean {sum(e.value_sum for e in episodes) / count:.1f} W/m2, lowest "
              f"{min(e.value_low for e in episodes):.1f} W/m2 of the values kept" if count else
              "every value removed by the flag filter")
    removed = minutes - count
    if count and removed:
        values += f", {removed} minutes removed by the flag filter"
    return (f"{quantity} below its lower limits with the sun down on {nights} night{'s' if nights > 1 else ''} "
            f"({minutes} minutes): {values}; the thermal offset of a pyranometer")


def outage(episode, measured):
    shares = {q: _share(missing + episode.no_record, episode.around)
              for q, missing in episode.missing.items() if q in measured}
    if not shares:
        return None
    quantity = max(shares, key=shares.get)
    if shares[quantity] < MISSING_SHARE:
        return None
    return Cause("outage", f"{quantity} missing in {shares[quantity] * 100:.0f} % of the minutes from {AROUND} "
                           f"minutes before the episode to {AROUND} after it")


def spike(episode, measured):
    if episode.minutes > SPIKE_MINUTES:
        return None
    return Cause("spike", f"{episode.minutes} minute{'s' if episode.minutes > 1 else ''} failing (at most "
                          f"{SPIKE_MINUTES})")


def pyrgeometer(episode, measured):
    test = TESTS[episode.test]
    if episode.family == PYRGEOMETER:
        return Cause("pyrgeometer", f"the pyrgeometer's {test.name} test fails")
    if test.quantity in ("LWdn", "LWup") and _share(episode.pyrgeometer, episode.minutes) >= PYRGEOMETER_SHARE:
        return Cause("pyrgeometer", f"a pyrgeometer case or dome temperature test fails too in "
                                    f"{_percent(episode.pyrgeometer, episode.minutes)} of the minutes")
    return None


def dome(episode, measured):
    day = episode.sun[DAY]
    if _share(episode.morning, day) < MORNING_SHARE or not episode.humid_known:
        return None
    if _share(episode.moist, episode.humid_known) < MOIST_SHARE:
        return None
    low, high = episode.closure_low, episode.closure_high
    if _share(max(low, high), episode.closure_count) < IMBALANCE_SHARE:
        return None
    which = "the global low against direct + diffuse" if low >= high else "direct + diffuse low against the global"
    ratio = episode.closure_sum / episode.closure_count
    return Cause("dome", f"in the morning ({_percent(episode.morning, day)} of the daylight minutes before noon), "
                         f"humidity {MOIST_FROM:.0f} % or more in {_percent(episode.moist, episode.humid_known)} of "
                         f"them, {which} (GSW / (DIR + DIF) {ratio:.2f} on average): dew, frost or snow on a dome")


def tracker(episode, measured):
    tracked = max([count for code, count in episode.codes.items() if CODES[code].test == TRACKER], default=0)
    if _share(tracked, episode.minutes) >= TRACKER_SHARE:
        return Cause("tracker", f"the tracker test: diffuse at least 85 % of direct + diffuse under a sky at least "
                                f"85 % of clear in {_percent(tracked, episode.minutes)} of the minutes")
    day = episode.sun[DAY]
    if "DIR" not in measured or _share(episode.sun_shows, day) < SUN_SHARE:
        return None
    if _share(episode.direct_lost, episode.sun_shows) < LOST_SHARE:
        return None
    return Cause("tracker", f"the global shows the sun (GSW - DIF {SUN_SHOWS_FROM:.0f} W/m2 or more) in "
                            f"{_percent(episode.sun_shows, day)} of the daylight minutes, and in "
                            f"{_percent(episode.direct_lost, episode.sun_shows)} of those the direct is below "
                            f"{DIRECT_LOST_BELOW:.0%} of it or below its lower limits")


# In the order in which they are preferred, where several hold.
RULES = (night_offset, outage, spike, pyrgeometer, dome, tracker)
