"""Where the sun is at a minute, by its zenith angle Z (degrees): day while it is above the horizon (Z below 90),
twilight while it is less than 6 degrees below it (civil twilight, Z from 90 to below 96), night beyond."""

import numpy as np

DAY, TWILIGHT, NIGHT = 0, 1, 2
NAMES = ("day", "twilight", "night")
HORIZON = 90.0
TWILIGHT_END = 96.0


def sun_of(zenith):
    """DAY, TWILIGHT or NIGHT for each zenith angle; a minute without one (NaN) counts as night."""
    zenith = np.asarray(zenith, dtype=float)
    return np.where(zenith < HORIZON, DAY, np.where(zenith < TWILIGHT_END, TWILIGHT, NIGHT)).astype(np.int8)
