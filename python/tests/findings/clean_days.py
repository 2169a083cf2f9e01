"""Clean days at a site, made up: one-minute global, diffuse and direct shortwave, downward and upward longwave,
air temperature, humidity and pressure that pass every test of skyflag's generic limits, clear or with broken or
overcast cloud, for the findings' tests to inject faults into.

The sun's zenith angle and earth-sun distance are the engine's (a skyflag.qc call on the minutes); the clear sky is
a direct-normal beam 1367 / AU^2 * 0.7^(AM^0.678) through the air mass AM, a diffuse a little above the Rayleigh
limit the diffuse test holds it to, and the global their sum, each instrument's gain wandering by half a percent from
day to day and 0.3 % from minute to minute. A cloud hides the beam and leaves a diffuse of 35 % of the clear
global. Night values are a few tenths of W/m2 around zero. The air is 5 K warmer in the afternoon than at
dawn around a mean that follows the season, the humidity 20 % lower."""

import numpy as np
import pandas as pd

import skyflag

SIGMA = 5.67e-8
# Cloud fraction of a sky, and how long (minutes) its clouds and gaps last on average.
SKIES = {"clear": (0.0, 1), "broken": (0.4, 25), "overcast": (1.0, 1)}


def site_settings(latitude=40.0, longitude=-105.0, elevation=1600.0):
    return skyflag.Settings.for_site(latitude, longitude, elevation)


def sun(settings, index):
    """(zenith angle, earth-sun distance) of each minute, from the engine."""
    probe = skyflag.qc(pd.DataFrame({"Ta": np.zeros(len(index))}, index=index), settings)
    return probe["Z"].to_numpy(), probe["AU"].to_numpy()


def rayleigh_limit(cos_zenith, pressure):
    u = cos_zenith
    return 209.3 * u - 708.3 * u**2 + 1128.7 * u**3 - 911.2 * u**4 + 287.85 * u**5 + 0.046725 * u * pressure


def clean_days(settings, first, days, skies="clear", seed=1):
    """A frame for skyflag.qc of days whole UTC days from the date first: skies is one sky for every day or one per
    day ("clear", "broken", "overcast"), each for the local mean solar day of its date (from solar midnight to the
    next, so that a day's daylight has one sky; the first sky also before, the last after)."""
    skies = [skies] * days if isinstance(skies, str) else list(skies)
    index = pd.date_range(pd.Timestamp(first, tz="UTC"), periods=days * 1440, freq="min", name="time")
    zenith, distance = sun(settings, index)
    rng = np.random.default_rng(seed)
    u = np.clip(np.cos(np.radians(zenith)), 0.0, None)
    up = zenith < 90.0
    air_mass = np.where(up, 1.0 / (u + 0.50572 * np.clip(96.07995 - zenith, 1e-3, None) ** -1.6364), np.inf)
    pressure = 1013.25 * np.exp(-settings_elevation(settings) / 8400.0)
    beam = np.where(up, 1367.0 / distance**2 * 0.7 ** (air_mass**0.678), 0.0)
    diffuse = np.where(up, rayleigh_limit(u, pressure) + 15.0 * u + 2.0, 0.0)
    clear_global = beam * u + diffuse
    # Each day's sky from local mean solar midnight to the next, so that a day's daylight has one sky.
    shift = int(round(settings.xlong * 4.0))
    solar = (index.asi8 // (60 * 10**9)) + shift
    day = np.clip(solar // 1440 - index.asi8[0] // (1440 * 60 * 10**9), 0, days - 1)
    cloud = np.concatenate([_clouds(rng, *SKIES[sky]) for sky in skies])[day * 1440 + solar % 1440]
    beam = np.where(cloud, 0.0, beam)
    diffuse = np.where(cloud, 0.35 * clear_global, diffuse)
    night = ~up
    noise = rng.normal(0.0, 0.3, size=(3, len(index))).clip(-1.0, 1.0)
    # Each instrument's gain wanders by half a percent from day to day and reads 0.3 % apart from minute to
    # minute.
    gains = rng.normal(1.0, 0.005, size=(3, days + 2))[:, day + 1] * rng.normal(1.0, 0.003, size=(3, len(index)))
    day_of_year = index.dayofyear.to_numpy()
    solar_hours = (index.hour.to_numpy() + index.minute.to_numpy() / 60 + settings.xlong / 15.0) % 24
    daily = np.sin(2 * np.pi * (solar_hours - 9.0) / 24.0)
    season = -np.cos(2 * np.pi * (day_of_year - 15) / 365.25) * np.sign(settings.slat or 1.0)
    air = 10.0 + 15.0 * season + 2.5 * daily
    emissivity = np.where(cloud, 0.95, 0.75)
    frame = pd.DataFrame({
        "GSW": np.where(night, noise[0], (beam * u + diffuse) * gains[0]),
        "DIF": np.where(night, noise[1], diffuse * gains[1]),
        "DIR": np.where(night, noise[2], beam * gains[2]),  # direct normal: the generic settings' dirflg 0
        "LWdn": emissivity * SIGMA * (air + 273.15) ** 4,
        "LWup": 0.98 * SIGMA * (air + 273.15 + 2.0 * u) ** 4,
        "Ta": air,
        "RH": 65.0 - 20.0 * daily,
        "Prs": np.full(len(index), pressure),
    }, index=index)
    return frame


def settings_elevation(settings):
    """The elevation the pressure fallback of the settings stands for (standard atmosphere), in metres."""
    return 8400.0 * np.log(1013.25 / settings.dprs) if settings.dprs > 0 else 0.0


def _clouds(rng, fraction, mean_length):
    """A day's minutes under cloud: spells of cloud and gap of random length, cloud for fraction of the time."""
    if fraction <= 0.0:
        return np.zeros(1440, dtype=bool)
    if fraction >= 1.0:
        return np.ones(1440, dtype=bool)
    cloudy, minute, covered = rng.random() < fraction, 0, np.zeros(1440, dtype=bool)
    while minute < 1440:
        mean = mean_length * (fraction if cloudy else 1.0 - fraction) / 0.5
        length = max(1, int(rng.exponential(mean)))
        covered[minute:minute + length] = cloudy
        minute += length
        cloudy = not cloudy
    return covered


def write_workdir(folder, settings, frame):
    """A working directory for skyflag holding the frame as its one data file (data/station.dat: a title line, then
    year, month, day, hour, minute in UTC and the 13 quantities, -9999 where missing) and the settings."""
    import pathlib
    folder = pathlib.Path(folder)
    (folder / "data").mkdir(parents=True, exist_ok=True)
    settings.replace(path="data/").write(folder / "skyflag.cnf")
    (folder / "skyflag.dir").write_text("station.dat\n")
    names = [name for name, _, _ in skyflag.QUANTITIES]
    values = np.column_stack([frame[n].to_numpy() if n in frame else np.full(len(frame), np.nan) for n in names])
    values = np.where(np.isfinite(values), values, -9999.0)
    index = frame.index
    stamps = np.column_stack([index.year, index.month, index.day, index.hour, index.minute])
    lines = [" ".join(f"{v:d}" for v in stamp) + " " + " ".join(f"{v:.3f}" for v in row)
             for stamp, row in zip(stamps.tolist(), values.tolist())]
    (folder / "data" / "station.dat").write_text("year month day hour minute " + " ".join(names) + "\n"
                                                 + "\n".join(lines) + "\n")
    return folder
